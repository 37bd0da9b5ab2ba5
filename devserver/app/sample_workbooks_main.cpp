// tallyvane-sample-workbooks FOLDER: writes the demo's sample workbooks into FOLDER.

#include "demo/sample_workbooks.h"

#include <iostream>

int main(int argc, char **argv)
{
    // Exactly one argument is expected, the folder. Anything else prints the usage and exits with
    // 2.
    if (argc != 2) {
        std::cerr << "Usage: tallyvane-sample-workbooks FOLDER\n";
        return 2;
    }
    try {
        // Each written file is printed on its own line, and any exception exits with 1.
        for (const auto &file : devserver::writeSampleWorkbooks(argv[1]))
            std::cout << file.string() << '\n';
    } catch (const std::exception &error) {
        std::cerr << "tallyvane-sample-workbooks: " << error.what() << std::endl;
        return 1;
    }
    return 0;
}
