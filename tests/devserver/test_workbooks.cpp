/*
 * Builds spreadsheet files in memory for upload tests. workbookBytes writes a proper one-sheet
 * workbook through the devserver's writer. packageWithSheet assembles a bare OOXML package by hand
 * around a given sheet, so tests can send sheets the writer would not produce. zipBytes turns any
 * list of named entries into the bytes of a zip archive, and packageWithSheet ends by calling it.
 */
#include "test_workbooks.h"

#include <QTemporaryDir>
#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <zip.h>

std::string workbookBytes(const std::vector<std::string> &header, const Rows &rows)
{
    return devserver::xlsxBytes([&](devserver::XlsxWriter &writer) {
        writer.addSheet("Feuil1", header);
        for (const auto &row : rows)
            writer.addRow(row);
    });
}

std::string zipBytes(const std::vector<std::pair<std::string, std::string>> &entries)
{
    QTemporaryDir folder;
    const auto path = folder.filePath("archive.zip").toStdString();
    // minizip writes to a file, so the archive is built in a temporary folder and read back; the
    // folder is removed when the function returns.
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip)
        throw std::runtime_error("zipOpen64");
    for (const auto &[name, content] : entries) {
        zip_fileinfo info{};
        // Each entry is deflated at the default level with the zip64 flag set; a failure at any of
        // the three steps throws with the entry's name.
        if (zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                  Z_DEFAULT_COMPRESSION, 1)
                != ZIP_OK
            || zipWriteInFileInZip(zip, content.data(), static_cast<unsigned>(content.size())) != ZIP_OK
            || zipCloseFileInZip(zip) != ZIP_OK)
            throw std::runtime_error("zip entry " + name);
    }
    // zipClose writes the central directory, so the file is read only after it.
    zipClose(zip, nullptr);
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return std::move(bytes).str();
}

std::string packageWithSheet(const std::string &sheetXml,
                             const std::vector<std::pair<std::string, std::string>> &extraEntries,
                             const std::string &workbookXml)
{
    // The default parts are the content types, the root relationship to xl/workbook.xml, a
    // workbook whose one sheet Feuil1 is rId1, and the workbook's relationships to sheet1.xml and
    // sharedStrings.xml. Only sheet1.xml comes from the caller; sharedStrings.xml is in the
    // archive only if an extra entry adds it.
    std::vector<std::pair<std::string, std::string>> entries{
        {"[Content_Types].xml",
         R"(<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>)"},
        {"_rels/.rels",
         R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
         R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
         R"(</Relationships>)"},
        {"xl/workbook.xml",
         workbookXml.empty()
             ? R"(<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
               R"(<sheets><sheet name="Feuil1" sheetId="1" r:id="rId1"/></sheets></workbook>)"
             : workbookXml},
        {"xl/_rels/workbook.xml.rels",
         R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
         R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
         R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>)"
         R"(</Relationships>)"},
        {"xl/worksheets/sheet1.xml", sheetXml},
    };
    // An extra entry with a default part's name replaces that part's content in place, and any
    // other is appended. Later extras also match earlier appended ones, so each name appears only
    // once in the archive.
    for (const auto &extra : extraEntries) {
        const auto same =
            std::find_if(entries.begin(), entries.end(), [&](const auto &entry) { return entry.first == extra.first; });
        if (same != entries.end())
            same->second = extra.second;
        else
            entries.push_back(extra);
    }
    return zipBytes(entries);
}
