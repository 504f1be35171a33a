/*
 * Reads an .mdb database through the mdbtools library and returns a whole table or a query's
 * result as texts. Both readers first make sure the file exists and set number formatting for the
 * library, then open the file, collect the column names and copy the rows one by one into a
 * TDbRecords. Library objects sit in unique_ptrs whose deleters call the matching library
 * function, so they are released also when an exception leaves midway. The failures checked here
 * are thrown as EDatabaseError with the file's name in the text.
 */
#include "platform/office/Database.h"

#include <mdbsql.h>

#include <algorithm>
#include <memory>

#include "platform/core/FileUtils.h"
#include "platform/core/FloatConvert.h"

namespace {

struct TMdbCloser {
    void operator()(MdbHandle* h) const { mdb_close(h); }
};
struct TTableCloser {
    void operator()(MdbTableDef* t) const { mdb_free_tabledef(t); }
};
struct TSqlCloser {
    void operator()(MdbSQL* s) const { mdb_sql_exit(s); }
};

AnsiString Fail(const AnsiString& FileName, const AnsiString& Why)
{
    return "Cannot read database " + FileName + ": " + Why;
}

// Checked before the library opens anything, so that a missing file is told apart from one that
// opens but is no database.
void MustExist(const AnsiString& FileName)
{
    if (!FileExists(FileName))
        throw EDatabaseError(Fail(FileName, "file not found"));
}

} // namespace

TDbRecords ReadDbTable(const AnsiString& FileName, const AnsiString& Table)
{
    MustExist(FileName);
    const TPointNumbersScope pointNumbers; // the reader library prints the numbers with printf
    std::unique_ptr<MdbHandle, TMdbCloser> mdb(mdb_open(FileName.c_str(), MDB_NOFLAGS));
    if (!mdb)
        throw EDatabaseError(Fail(FileName, "not a database file"));
    if (!mdb_read_catalog(mdb.get(), MDB_TABLE))
        throw EDatabaseError(Fail(FileName, "damaged catalogue"));
    AnsiString name = Table;
    // The library takes the name as a writable char*, hence the copy. The table definition is
    // declared after the handle and so is freed before it, which matters as it refers to the
    // handle.
    std::unique_ptr<MdbTableDef, TTableCloser> t(mdb_read_table_by_name(mdb.get(), name.data(), MDB_TABLE));
    if (!t)
        throw EDatabaseError(Fail(FileName, "no table " + Table));
    mdb_read_columns(t.get());
    mdb_rewind_table(t.get());
    TDbRecords out;
    const unsigned n = t->num_cols;
    // The library keeps the addresses of these buffers and lengths once bound, so neither vector
    // may be resized until the last row is fetched.
    std::vector<std::vector<char>> buf(n, std::vector<char>(MDB_BIND_SIZE));
    std::vector<int> len(n, 0);
    for (unsigned i = 0; i < n; ++i) {
        auto* col = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, i));
        out.Fields.emplace_back(col->name);
        // Columns are bound by numbers from 1, while the array of columns counts from 0.
        mdb_bind_column(t.get(), int(i) + 1, buf[i].data(), &len[i]);
    }
    while (mdb_fetch_row(t.get())) {
        std::vector<AnsiString> row(n);
        // Each fetch overwrites the same buffers, so the texts are copied out here. A length of 0
        // leaves "", and the length is capped at the buffer's size.
        for (unsigned i = 0; i < n; ++i)
            if (len[i] > 0)
                row[i].assign(buf[i].data(), size_t(std::min(len[i], int(MDB_BIND_SIZE))));
        out.Rows.push_back(std::move(row));
    }
    return out;
}

TDbRecords ReadDbQuery(const AnsiString& FileName, const AnsiString& Sql)
{
    MustExist(FileName);
    // The reader library prints the numbers with printf and reads those of the query with strtod.
    const TPointNumbersScope pointNumbers;
    std::unique_ptr<MdbSQL, TSqlCloser> sql(mdb_sql_init());
    if (!sql)
        throw EDatabaseError(Fail(FileName, "out of memory"));
    AnsiString file = FileName;
    if (!mdb_sql_open(sql.get(), file.data()))
        throw EDatabaseError(Fail(FileName, "not a database file"));
    // The error text belongs to the SQL object; it is copied into the message before the throw
    // unwinds and releases that object.
    if (!mdb_sql_run_query(sql.get(), Sql.c_str()) || mdb_sql_has_error(sql.get()))
        throw EDatabaseError(Fail(FileName, AnsiString("query refused: ") + mdb_sql_last_error(sql.get())));
    TDbRecords out;
    const unsigned n = sql->num_columns;
    for (unsigned i = 0; i < n; ++i)
        out.Fields.emplace_back(static_cast<MdbSQLColumn*>(g_ptr_array_index(sql->columns, i))->name);
    if (sql->cur_table)
        mdb_sql_bind_all(sql.get());
    // Without a current table there is nothing to fetch, and the result has no rows. A null bound
    // value leaves its field "".
    while (sql->cur_table && mdb_sql_fetch_row(sql.get(), sql->cur_table)) {
        std::vector<AnsiString> row(n);
        for (unsigned i = 0; i < n; ++i)
            if (const char* v = static_cast<const char*>(g_ptr_array_index(sql->bound_values, i)))
                row[i] = v;
        out.Rows.push_back(std::move(row));
    }
    return out;
}
