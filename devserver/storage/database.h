#pragma once

#include <concepts>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

struct sqlite3;
struct sqlite3_stmt;

namespace devserver {

class DatabaseError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// One prepared statement; parameters are bound by position (1-based), columns read by index (0-based).
class Statement
{
public:
    Statement(sqlite3 *db, std::string_view sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    Statement &bind(int index, std::string_view value);
    Statement &bind(int index, const std::string &value) { return bind(index, std::string_view(value)); }
    Statement &bind(int index, const char *value) { return bind(index, std::string_view(value)); }
    template<std::integral T>
    Statement &bind(int index, T value)
    {
        return _bindInteger(index, static_cast<std::int64_t>(value));
    }
    Statement &bind(int index, double value);
    Statement &bind(int index, const std::optional<std::string> &value);
    Statement &bind(int index, const std::optional<double> &value);
    Statement &bindNull(int index);

    // True while a row is available; false once the statement is done.
    bool step();
    // Runs a statement that returns no rows.
    void run();

    bool isNull(int column) const;
    std::string text(int column) const;
    std::optional<std::string> optionalText(int column) const;
    std::int64_t integer(int column) const;
    double real(int column) const;
    std::optional<double> optionalReal(int column) const;

private:
    Statement &_bindInteger(int index, std::int64_t value);

    sqlite3 *_db;
    sqlite3_stmt *_stmt = nullptr;
};

// The open connection, reachable only while the database's lock is held (see Database::read/write).
class Connection
{
public:
    explicit Connection(sqlite3 *db) : _db(db) { }
    Statement prepare(std::string_view sql) const { return Statement(_db, sql); }
    void execute(std::string_view sql) const;
    std::int64_t lastInsertId() const;

private:
    sqlite3 *_db;
};

// One SQLite file in WAL mode shared by every request thread. A single connection behind a mutex keeps
// the server simple and every upload atomic; the request rate of a stand-in backend never needs more.
class Database
{
public:
    explicit Database(const std::filesystem::path &file);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    template<class F>
    auto read(F &&work)
    {
        std::lock_guard lock(_mutex);
        return work(Connection(_db));
    }

    // Runs `work` in one transaction: everything it wrote is kept, or nothing when it throws.
    template<class F>
    auto write(F &&work)
    {
        std::lock_guard lock(_mutex);
        Connection connection(_db);
        connection.execute("BEGIN IMMEDIATE");
        try {
            if constexpr (std::is_void_v<decltype(work(connection))>) {
                work(connection);
                connection.execute("COMMIT");
            } else {
                auto result = work(connection);
                connection.execute("COMMIT");
                return result;
            }
        } catch (...) {
            connection.execute("ROLLBACK");
            throw;
        }
    }

private:
    void _migrate();

    std::mutex _mutex;
    sqlite3 *_db = nullptr;
};

} // namespace devserver
