#include "storage/database.h"

#include <sqlite3.h>

namespace devserver {

namespace {

[[noreturn]] void fail(sqlite3 *db, std::string_view what)
{
    // sqlite3_errmsg reports the latest error on the connection, so fail must be called right
    // after the failing call.
    throw DatabaseError(std::string(what) + ": " + sqlite3_errmsg(db));
}

// Invoices are keyed on normalised partner and service names so that a re-upload replaces its month
// instead of adding a twin; addresses are keyed on the partner identifier.
constexpr const char *schema = R"sql(
CREATE TABLE users (
    id INTEGER PRIMARY KEY,
    public_id TEXT NOT NULL UNIQUE,
    matricule TEXT NOT NULL UNIQUE,
    full_name TEXT NOT NULL,
    phone_number TEXT NOT NULL,
    is_female INTEGER NOT NULL,
    register_at TEXT NOT NULL,
    password_hash TEXT NOT NULL
);
CREATE TABLE tokens (
    token_digest TEXT PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    expires_at INTEGER NOT NULL
);
CREATE INDEX tokens_by_user ON tokens(user_id);
CREATE TABLE addresses (
    id INTEGER PRIMARY KEY,
    public_id TEXT NOT NULL UNIQUE,
    id_op TEXT NOT NULL,
    id_op_key TEXT NOT NULL UNIQUE,
    nomp_op_inc TEXT NOT NULL,
    name_key TEXT NOT NULL,
    adresse TEXT,
    bp TEXT,
    ville TEXT,
    nom_rue TEXT,
    pays TEXT,
    telephone TEXT
);
CREATE INDEX addresses_by_name ON addresses(name_key);
CREATE TABLE invoices (
    id INTEGER PRIMARY KEY,
    public_id TEXT NOT NULL UNIQUE,
    type TEXT NOT NULL CHECK (type IN ('call', 'sms')),
    origine TEXT NOT NULL,
    origine_key TEXT NOT NULL,
    service TEXT NOT NULL,
    service_key TEXT NOT NULL,
    destination TEXT NOT NULL,
    mois TEXT NOT NULL,
    nombre INTEGER NOT NULL,
    volume REAL,
    tarif REAL NOT NULL,
    devise TEXT NOT NULL,
    montant REAL NOT NULL,
    UNIQUE (type, origine_key, service_key, mois)
);
PRAGMA user_version = 1;
)sql";

} // namespace

Statement::Statement(sqlite3 *db, std::string_view sql) : _db(db)
{
    // Passing the size lets a view with no terminating zero be compiled. The tail pointer is
    // ignored, so only the first statement in sql is prepared.
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &_stmt, nullptr) != SQLITE_OK)
        fail(db, "prepare");
}

Statement::~Statement()
{
    sqlite3_finalize(_stmt);
}

Statement &Statement::bind(int index, std::string_view value)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view may point at a temporary that dies
    // before step.
    if (sqlite3_bind_text(_stmt, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        fail(_db, "bind");
    return *this;
}

Statement &Statement::_bindInteger(int index, std::int64_t value)
{
    if (sqlite3_bind_int64(_stmt, index, value) != SQLITE_OK)
        fail(_db, "bind");
    return *this;
}

Statement &Statement::bind(int index, double value)
{
    if (sqlite3_bind_double(_stmt, index, value) != SQLITE_OK)
        fail(_db, "bind");
    return *this;
}

Statement &Statement::bind(int index, const std::optional<std::string> &value)
{
    // An empty optional binds SQL NULL. The explicit string_view picks the text overload.
    return value ? bind(index, std::string_view(*value)) : bindNull(index);
}

Statement &Statement::bind(int index, const std::optional<double> &value)
{
    return value ? bind(index, *value) : bindNull(index);
}

Statement &Statement::bindNull(int index)
{
    if (sqlite3_bind_null(_stmt, index) != SQLITE_OK)
        fail(_db, "bind");
    return *this;
}

bool Statement::step()
{
    // Any result other than a row or done becomes DatabaseError, e.g. a constraint violation or
    // SQLITE_BUSY after the busy timeout. fail is noreturn, so nothing follows the switch.
    switch (sqlite3_step(_stmt)) {
    case SQLITE_ROW:
        return true;
    case SQLITE_DONE:
        return false;
    default:
        fail(_db, "step");
    }
}

void Statement::run()
{
    // Steps until done and discards any rows, so a statement that does return rows still runs to
    // the end.
    while (step()) { }
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(_stmt, column) == SQLITE_NULL;
}

std::string Statement::text(int column) const
{
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(_stmt, column));
    // sqlite3_column_text gives null for SQL NULL, which reads as an empty string. Taking the byte
    // count after the text call keeps it matched to the text, and embedded zero bytes are kept.
    return data ? std::string(data, static_cast<size_t>(sqlite3_column_bytes(_stmt, column))) : std::string();
}

std::optional<std::string> Statement::optionalText(int column) const
{
    if (isNull(column))
        return std::nullopt;
    return text(column);
}

std::int64_t Statement::integer(int column) const
{
    return sqlite3_column_int64(_stmt, column);
}

double Statement::real(int column) const
{
    return sqlite3_column_double(_stmt, column);
}

std::optional<double> Statement::optionalReal(int column) const
{
    if (isNull(column))
        return std::nullopt;
    return real(column);
}

void Connection::execute(std::string_view sql) const
{
    char *message = nullptr;
    // Unlike prepare, sqlite3_exec runs every statement in the string, in order. The std::string
    // copy supplies the terminating zero it needs, and SQLite's message must be freed with
    // sqlite3_free.
    if (sqlite3_exec(_db, std::string(sql).c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        std::string text = message ? message : "unknown error";
        sqlite3_free(message);
        throw DatabaseError("exec: " + text);
    }
}

std::int64_t Connection::lastInsertId() const
{
    return sqlite3_last_insert_rowid(_db);
}

Database::Database(const std::filesystem::path &file)
{
    // Only a path with a parent directory needs one created; a bare file name opens in the working
    // directory.
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path());
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    // A failed open can still leave a handle, so it is closed before throwing. A null handle means
    // SQLite could not allocate one.
    if (sqlite3_open_v2(file.c_str(), &_db, flags, nullptr) != SQLITE_OK) {
        std::string message = _db ? sqlite3_errmsg(_db) : "out of memory";
        sqlite3_close(_db);
        throw DatabaseError("cannot open " + file.string() + ": " + message);
    }
    try {
        // Waits up to 5000 ms on a locked file before a step reports busy. foreign_keys must be
        // enabled on each connection for the tokens cascade to apply.
        sqlite3_busy_timeout(_db, 5000);
        Connection connection(_db);
        connection.execute("PRAGMA journal_mode = WAL; PRAGMA foreign_keys = ON; PRAGMA synchronous = NORMAL;");
        _migrate();
    } catch (...) {
        sqlite3_close(_db);
        throw;
    }
}

Database::~Database()
{
    sqlite3_close(_db);
}

void Database::_migrate()
{
    Connection connection(_db);
    auto version = connection.prepare("PRAGMA user_version");
    version.step();
    // user_version is 0 in a new file, and the last line of schema sets it to 1, so later starts
    // return here at once. Any other value is a layout this code does not know.
    const auto current = version.integer(0);
    if (current == 1)
        return;
    if (current != 0)
        throw DatabaseError("unknown database version " + std::to_string(current));
    // BEGIN IMMEDIATE takes the write lock at once. The tables and the version bump commit
    // together, so a failure leaves version 0 and the next start tries again.
    connection.execute("BEGIN IMMEDIATE");
    try {
        connection.execute(schema);
        connection.execute("COMMIT");
    } catch (...) {
        connection.execute("ROLLBACK");
        throw;
    }
}

} // namespace devserver
