#pragma once

#include <stdexcept>
#include <string>

namespace devserver {

// An uploaded workbook that cannot be used. `row` is the sheet's own row number (0 when the fault is not
// in a row, e.g. not a zip), `column` the header name of the faulty column (empty when none applies).
// The message is French, for whoever reads the reply.
class BadWorkbook : public std::runtime_error
{
public:
    BadWorkbook(int row, std::string column, const std::string &message)
        : std::runtime_error(message), _row(row), _column(std::move(column))
    { }

    int row() const { return _row; }
    const std::string &column() const { return _column; }

private:
    int _row;
    std::string _column;
};

// A workbook part that unpacks to more than the server accepts.
class WorkbookTooLarge : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace devserver
