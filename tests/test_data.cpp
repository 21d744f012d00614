// Database file, schema and the query object's cursor and write semantics.
#include "data/Database.h"
#include "data/Query.h"
#include "data/Schema.h"
#include "data/Values.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QRandomGenerator>
#include <atomic>
#include <thread>
#include <QSignalSpy>
#include <QTest>

using namespace korv;

namespace {
// Post writes at once, so the customer is in the file when this returns. The query must be open on
// a table with bh and khmc columns. A refused Post throws DbError out of this helper.
void addCustomer(Query &q, const QString &bh, const QString &name)
{
    q.Append();
    q.setText("bh", bh);
    q.setText("khmc", name);
    q.Post();
}

// The table text is pasted straight after "from", so callers may pass a where clause with it, as
// the writer check does with "khjbxx where bh like 'W%'". scalar's text goes through toInt, and a
// text that is not a number counts as 0.
int countRows(Database &db, const QString &table)
{
    return db.scalar("select count(*) from " + table).toInt();
}
}  // namespace

// Each test makes its own TempProgramDir, so no database file carries over from one test to the
// next.
class TestDatabaseFile : public QObject {
    Q_OBJECT
private slots:
    // Every schema table is opened with select * and must have exactly its declared columns, found
    // by name. yhb starts with two users, and only the first has yhqx 1. The eight listed tables
    // start empty.
    void freshDatabaseHasEveryTableAndTheDefaultUsers()
    {
        test::TempProgramDir dir;
        Database db(dir.dbPath());
        for (const TableDef &t : schemaTables()) {
            Query q(db);
            q.setSql(QString("select * from ") + t.name);
            q.Open();
            QCOMPARE(q.columnCount(), int(t.columns.size()));
            for (const ColumnDef &c : t.columns)
                QVERIFY2(q.columnIndex(c.name) >= 0, c.name);
        }
        // Pins the number of schema tables, so adding or dropping a table means changing this
        // count.
        QCOMPARE(schemaTables().size(), size_t(12));
        Query users(db);
        users.setSql("select * from yhb");
        users.Open();
        // RecordCount leaves the cursor on the first row, so the next reads see the first user.
        QCOMPARE(users.RecordCount(), 2);
        QCOMPARE(users.asString("yhmc"), QString("管理员"));
        QCOMPARE(users.asString("yhmm"), QString("385920"));
        QCOMPARE(users.asInteger("yhqx"), 1);
        users.Next();
        QCOMPARE(users.asString("yhmc"), QString("接单员"));
        QCOMPARE(users.asString("yhmm"), QString("640713"));
        QVERIFY(users.asInteger("yhqx") != 1);
        for (const char *empty : {"jjdb", "bmb", "whb", "csszb", "jyb", "khjbxx", "bjkc", "gjkc"})
            QCOMPARE(countRows(db, empty), 0);
    }

    // The file on disk must not start with the plain SQLite header, and the default password text
    // must not appear in its raw bytes.
    void fileCannotBeReadWithoutTheKey()
    {
        test::TempProgramDir dir;
        QFile raw(dir.dbPath());
        QVERIFY(raw.open(QIODevice::ReadOnly));
        QVERIFY(!raw.read(16).startsWith("SQLite format 3"));
        QVERIFY(!raw.readAll().contains("385920"));
        // A wrong key fails when the file is opened, not at the first read. A path with no file
        // throws even with the one-argument constructor, so that constructor does not create a
        // database.
        QVERIFY_THROWS_EXCEPTION(DbError, Database(dir.dbPath(), Database::OpenMode::Existing, "wrong-key"));
        QVERIFY_THROWS_EXCEPTION(DbError, Database(dir.path() + "missing.mdb"));
    }

    // The first Database is closed at the end of the block before createDatabaseFileIfAbsent runs
    // on the same path.
    void creatingAgainNeverTouchesAnExistingDatabase()
    {
        test::TempProgramDir dir;
        {
            Database db(dir.dbPath());
            Query q(db);
            q.setSql("select * from khjbxx");
            q.Open();
            addCustomer(q, "000001", "张三");
        }
        // The call answers false for a file that already exists, and the customer written before
        // survives, so an existing file is never rebuilt.
        QVERIFY(!createDatabaseFileIfAbsent(dir.dbPath()));
        Database db(dir.dbPath());
        QCOMPARE(countRows(db, "khjbxx"), 1);
    }

    // The second "000001" is refused by the engine's unique rule, not by the query.
    void uniqueNumbersAreGuardedByTheEngine()
    {
        test::TempProgramDir dir;
        Database db(dir.dbPath());
        Query q(db);
        q.setSql("select * from khjbxx order by bh");
        q.Open();
        addCustomer(q, "000001", "a");
        q.Append();
        q.setText("bh", "000001");
        QVERIFY_THROWS_EXCEPTION(DbError, q.Post());
        // The query stays in Insert after the refused Post, so what was typed is kept for the user
        // to correct. The file still holds one row.
        QCOMPARE(q.state(), Query::State::Insert);
        QCOMPARE(countRows(db, "khjbxx"), 1);
    }

    // "ACME repair" finds "Acme Repair" with =, and "%cme r%" finds it with like, so neither
    // comparison is case-sensitive.
    void textComparesWithoutRegardToCase()
    {
        test::TempProgramDir dir;
        Database db(dir.dbPath());
        Query q(db);
        q.setSql("select * from khjbxx");
        q.Open();
        addCustomer(q, "000001", "Acme Repair");
        Query find(db);
        find.setSql("select * from khjbxx where khmc=" + sqlQuote("ACME repair"));
        find.Open();
        QCOMPARE(find.RecordCount(), 1);
        find.setSql("select * from khjbxx where khmc like " + sqlQuote("%cme r%"));
        find.Open();
        QCOMPARE(find.RecordCount(), 1);
    }

    void backupIsAConsistentEncryptedCopy()
    {
        test::TempProgramDir dir;
        Database db(dir.dbPath());
        Query q(db);
        q.setSql("select * from khjbxx");
        q.Open();
        // 300 rows give the backup more than one page to copy, so the progress callback runs.
        for (int i = 1; i <= 300; ++i)
            addCustomer(q, QString::asprintf("%06d", i), QString("客户%1").arg(i));
        const QString target = dir.path() + "copy.MDB";
        int calls = 0;
        // The callback answers done <= total, which is true on every call, so the backup always
        // runs to its end.
        db.backupTo(target, [&calls](int done, int total) {
            ++calls;
            return done <= total;
        });
        QVERIFY(calls > 0);
        // No file with the ".part" suffix is left beside the target once backupTo returns.
        QVERIFY(!QFile::exists(target + ".part"));
        Database copy(target);
        QCOMPARE(copy.scalar("PRAGMA integrity_check"), QString("ok"));
        QCOMPARE(countRows(copy, "khjbxx"), 300);
        // The copy opens with the default key and fails with any other key, so it is stored
        // encrypted like the source.
        QVERIFY_THROWS_EXCEPTION(DbError, Database(target, Database::OpenMode::Existing, "nokey"));
    }

    // A backup holds one read of the file while it copies in small steps: another connection's
    // saves meanwhile wait for it and succeed, and the copy is the file as it was at the start.
    void savesDuringABackupWaitAndSucceed()
    {
        test::TempProgramDir dir;
        Database db(dir.dbPath());
        // Makes 4000 rows, each with a 2000-character dz, so the file spans many pages and the
        // backup needs many steps.
        db.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 4000) "
                "insert into khjbxx(bh, dz) select printf('%06d', i), printf('%.2000c', 'x') from n");
        // Both flags are atomic because the writer thread reads copying and bumps saved while the
        // main thread runs the backup.
        std::atomic<bool> copying = true;
        std::atomic<int> saved = 0;  // by another copy of the program, every 2 ms
        QString failure;
        // The writer uses its own Database, a second connection to the file. Any DbError is caught
        // into failure, so no exception leaves the thread.
        std::thread writer([&] {
            try {
                Database other(dir.dbPath());
                for (int i = 0; copying; ++i) {
                    other.run("insert into khjbxx(bh) values (?1)", {QString("W%1").arg(i)});
                    ++saved;
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
            } catch (const DbError &e) {
                failure = e.text();
            }
        });
        // Progress never goes back and moves in small steps, whatever the writer does.
        int steps = 0;
        int biggestStep = 0;
        int lastDone = 0;
        bool wentBack = false;
        const QString target = dir.path() + "copy.MDB";
        // The first step sleeps 50 ms so the writer tries to save while the backup holds its read.
        // Later steps sleep 2 ms, so the writer keeps saving between them.
        const bool done = db.backupTo(target, [&](int pages, int) {
            wentBack = wentBack || pages < lastDone;
            biggestStep = std::max(biggestStep, pages - lastDone);
            lastDone = pages;
            std::this_thread::sleep_for(std::chrono::milliseconds(++steps == 1 ? 50 : 2));
            return true;
        });
        // The writer is stopped and joined before any check. After the join, failure and saved are
        // no longer written by the other thread.
        copying = false;
        writer.join();
        QVERIFY(done);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // More than 10 steps, never a lower page count than before, and no step above 256 pages.
        QVERIFY(steps > 10 && !wentBack && biggestStep <= 256);
        // Every save the writer counted is in the source file, so none was lost while the backup
        // ran.
        QCOMPARE(countRows(db, "khjbxx where bh like 'W%'"), int(saved));
        Database copy(target);
        QCOMPARE(copy.scalar("PRAGMA integrity_check"), QString("ok"));
        // Only the 4000 rows that existed at the start are required in the copy.
        QVERIFY(countRows(copy, "khjbxx") >= 4000);
    }
};

// FreshDatabase supplies the db and dir members used by these tests.
class TestQueryCursor : public test::FreshDatabase {
    Q_OBJECT

    std::unique_ptr<Query> customers(int count)
    {
        // Rows are added, then the query is closed and opened again, so the test reads rows back
        // from the file. The cursor then sits on the first row in bh order. Zero-padded numbers
        // make text order match number order.
        auto q = std::make_unique<Query>(*db);
        q->setSql("select * from khjbxx order by bh");
        q->Open();
        for (int i = 1; i <= count; ++i)
            addCustomer(*q, QString::asprintf("%06d", i), QString("客户%1").arg(i));
        q->Close();
        q->Open();
        return q;
    }

private slots:

    void emptyResultIsAtEnd()
    {
        auto q = customers(0);
        // An empty result is at Eof straight after Open. Reading a column then gives an empty
        // string, and Last leaves the query at Eof.
        QVERIFY(q->Eof());
        QCOMPARE(q->RecordCount(), 0);
        QCOMPARE(q->asString("khmc"), QString());
        QVERIFY(q->Eof());
        q->Last();
        QVERIFY(q->Eof());
    }

    void nextPastTheLastRowSetsEof()
    {
        auto q = customers(3);
        QVERIFY(!q->Eof());
        QCOMPARE(q->asString("bh"), QString("000001"));
        q->Next();
        q->Next();
        QVERIFY(!q->Eof());
        QCOMPARE(q->asString("bh"), QString("000003"));
        // Next on the last row sets Eof but keeps that row current, so "000003" still reads. Last
        // clears Eof again.
        q->Next();
        QVERIFY(q->Eof());
        QCOMPARE(q->asString("bh"), QString("000003"));
        q->Last();
        QVERIFY(!q->Eof());
        q->First();
        QCOMPARE(q->asString("bh"), QString("000001"));
    }

    void appendPostShowsAtOnceButNotInOtherQueries()
    {
        auto q = customers(2);
        Query other(*db);
        other.setSql("select * from khjbxx");
        other.Open();
        // The appended row is current at once. RecNo counts from zero, so the third row is 2.
        addCustomer(*q, "000003", "新客户");
        QCOMPARE(q->RecordCount(), 3);
        QCOMPARE(q->asString("khmc"), QString("新客户"));
        QCOMPARE(q->RecNo(), 2);
        // A query opened before the append still counts 2 until it is closed and opened again.
        QCOMPARE(other.RecordCount(), 2);
        other.Close();
        other.Open();
        QCOMPARE(other.RecordCount(), 3);
    }

    void deleteMovesToTheNextOrNewLastRow()
    {
        auto q = customers(3);
        q->Next();
        // Deleting the middle row "000002" moves to the next row, "000003". Deleting that last row
        // then moves to the new last row, "000001".
        q->Delete();
        QCOMPARE(q->asString("bh"), QString("000003"));
        q->Delete();
        QCOMPARE(q->asString("bh"), QString("000001"));
        QCOMPARE(q->RecordCount(), 1);
        q->Delete();
        QVERIFY(q->Eof());
        QCOMPARE(q->RecordCount(), 0);
        // Delete on an empty set throws, and the file is left empty.
        QVERIFY_THROWS_EXCEPTION(DbError, q->Delete());
        QCOMPARE(countRows(*db, "khjbxx"), 0);
    }

    void locateFindsTheFirstMatchOrStaysPut_data()
    {
        QTest::addColumn<QString>("columns");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<bool>("caseInsensitive");
        QTest::addColumn<QString>("expectedBh");
        // Every row parks the cursor on "000003" before Locate. An empty expectedBh means a miss,
        // which must leave the cursor there.
        QTest::newRow("whole value") << "khmc" << QStringList{"Beta"} << false << "000002";
        // WholeValue compares case-sensitively, so "beta" misses "Beta". CaseInsensitive still
        // needs the whole value, so "Bet" misses.
        QTest::newRow("case differs, whole value") << "khmc" << QStringList{"beta"} << false << "";
        QTest::newRow("case differs, case-insensitive") << "khmc" << QStringList{"BETA"} << true << "000002";
        QTest::newRow("part of a value") << "khmc" << QStringList{"Bet"} << true << "";
        // Both "Beta" rows differ only in lxdh, so "222" must pick "000004" and skip "000002".
        QTest::newRow("several columns") << "khmc;lxdh" << QStringList{"Beta", "222"} << false << "000004";
        QTest::newRow("several columns, one differs") << "khmc;lxdh" << QStringList{"Beta", "999"} << false << "";
    }
    void locateFindsTheFirstMatchOrStaysPut()
    {
        QFETCH(QString, columns);
        QFETCH(QStringList, values);
        QFETCH(bool, caseInsensitive);
        QFETCH(QString, expectedBh);
        Query q(*db);
        q.setSql("select * from khjbxx order by bh");
        q.Open();
        // "Beta" is on both rows 2 and 4 with different lxdh, so the several-column cases can tell
        // the two apart.
        const char *rows[][3] = {{"000001", "Alpha", "111"}, {"000002", "Beta", "111"},
                                 {"000003", "Gamma", "222"}, {"000004", "Beta", "222"}};
        for (auto &r : rows) {
            q.Append();
            q.setText("bh", r[0]);
            q.setText("khmc", r[1]);
            q.setText("lxdh", r[2]);
            q.Post();
        }
        // The cursor ends on row 2, "000003". "Beta" is still found at "000002" before it, so
        // Locate searches from the first row, not from the current one.
        q.First();
        q.Next();
        q.Next();
        const bool found = q.Locate(columns, values,
                                    caseInsensitive ? Query::LocateOption::CaseInsensitive
                                                    : Query::LocateOption::WholeValue);
        QCOMPARE(found, !expectedBh.isEmpty());
        QCOMPARE(q.asString("bh"), expectedBh.isEmpty() ? QString("000003") : expectedBh);
    }

    void editOnAnEmptySetStartsAnInsert()
    {
        auto q = customers(0);
        // Edit on an empty set starts an Insert, and the Post then adds the row.
        q->Edit();
        QCOMPARE(q->state(), Query::State::Insert);
        q->setText("bh", "000001");
        q->Post();
        QCOMPARE(countRows(*db, "khjbxx"), 1);
    }

    void editWritesOnlyTheCurrentRecord()
    {
        auto q = customers(3);
        q->Next();
        q->Edit();
        q->setText("khmc", "改名");
        q->Post();
        QCOMPARE(q->state(), Query::State::Browse);
        QCOMPARE(q->asString("khmc"), QString("改名"));
        // group_concat in bh order shows only the second customer renamed.
        QCOMPARE(db->scalar("select group_concat(khmc, ',') from (select khmc from khjbxx order by bh)"),
                 QString("客户1,改名,客户3"));
    }

    void writingWhileBrowsingIsRefused()
    {
        auto q = customers(1);
        // Writing a field while browsing throws, as does reading a column that does not exist.
        // Neither changes the current record.
        QVERIFY_THROWS_EXCEPTION(DbError, q->setText("khmc", "x"));
        QVERIFY_THROWS_EXCEPTION(DbError, q->asString("nosuchcolumn"));
        QCOMPARE(q->asString("khmc"), QString("客户1"));
    }
};

class TestQueryValues : public test::FreshDatabase {
    Q_OBJECT

private slots:

    void newOrderReadsStateZeroAndPrintCountZero()
    {
        Query q(*db);
        q.setSql("select * from jjdb where wxzt=0 order by wxdh");
        q.Open();
        q.Append();
        q.setText("wxdh", "01000001");
        q.Post();
        // The new order reads wxzt "0" without being set. The reopened query filtered on wxzt=0
        // finds it, so that value is stored in the file.
        QCOMPARE(q.asString("wxzt"), QString("0"));
        QCOMPARE(q.asInteger("dycs"), 0);
        // dycs is stored as null: asInteger gives 0, while asString gives empty and value() is
        // invalid.
        QCOMPARE(q.asString("dycs"), QString());
        QVERIFY(!q.value("dycs").isValid());
        Query reopened(*db);
        reopened.setSql("select * from jjdb where wxzt=0 order by wxdh");
        reopened.Open();
        QCOMPARE(reopened.RecordCount(), 1);
    }

    void emptyTextInANumberColumnStoresNull()
    {
        Query q(*db);
        q.setSql("select * from bjkc");
        q.Open();
        q.Append();
        q.setText("bh", "000001");
        q.setText("sl", "");
        q.setText("pjdj", "");
        q.Post();
        QCOMPARE(q.asString("sl"), QString());
        QCOMPARE(q.asInteger("sl"), 0);
        QVERIFY(q.isNull("sl"));
        // The same empty text is stored as null in sl but as text in pjdj, so the null rule
        // depends on the column.
        QCOMPARE(db->scalar("select typeof(sl) || ',' || typeof(pjdj) from bjkc"), QString("null,text"));
    }

    void textThatIsNoNumberOrDateIsRefusedAndNothingWritten_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("text");
        // "1.5" is refused for sl, a whole quantity, and "2005-02-30" is refused because that day
        // does not exist.
        QTest::newRow("letters in a quantity") << "sl" << "abc";
        QTest::newRow("decimal in a quantity") << "sl" << "1.5";
        QTest::newRow("words in a date") << "gmrq" << "yesterday";
        QTest::newRow("impossible day") << "gmrq" << "2005-02-30";
    }
    void textThatIsNoNumberOrDateIsRefusedAndNothingWritten()
    {
        QFETCH(QString, column);
        QFETCH(QString, text);
        Query q(*db);
        q.setSql(column == "sl" ? "select * from bjkc" : "select * from gjkc");
        q.Open();
        q.Append();
        q.setText("bh", "000001");
        // The refused setText must throw before anything is kept. The Post that follows then
        // leaves the column null.
        QVERIFY_THROWS_EXCEPTION(DbError, q.setText(column, text));
        // What is posted afterwards carries nothing of the refused text.
        q.Post();
        // tableName() gives the table the query reads, bjkc or gjkc, so one check serves both
        // columns.
        QCOMPARE(db->scalar("select bh || '|' || ifnull(" + column + ", 'null') from " + q.tableName()),
                 QString("000001|null"));
    }

    void dateTimesReadBackInTheirTwoForms()
    {
        Query q(*db);
        q.setSql("select * from jjdb");
        q.Open();
        q.Append();
        q.setText("wxdh", "01000001");
        // gmrq and a date-only test::at read back as "yyyy-MM-dd". jjrq and the unpadded "2005-3-5
        // 9:07:03" read back as padded "yyyy-MM-dd HH:mm:ss".
        q.setText("gmrq", "2005-03-05");
        q.setDateTime("jjrq", test::at(2005, 3, 5, 9, 7, 3));
        q.setDateTime("jxsj", test::at(2005, 3, 5));
        q.setText("xfrq", "2005-3-5 9:07:03");
        q.Post();
        QCOMPARE(q.asString("gmrq"), QString("2005-03-05"));
        QCOMPARE(q.asString("jjrq"), QString("2005-03-05 09:07:03"));
        QCOMPARE(q.asString("jxsj"), QString("2005-03-05"));
        QCOMPARE(q.asString("xfrq"), QString("2005-03-05 09:07:03"));
        Query like(*db);
        // like on "%2005-03-05 09%" finds the row, so the stored text has the same padded form
        // that asString shows.
        like.setSql("select * from jjdb where jjrq like " + sqlQuote("%2005-03-05 09%"));
        like.Open();
        QCOMPARE(like.RecordCount(), 1);
    }

    void moneyTextIsKeptAsTyped()
    {
        Query q(*db);
        q.setSql("select * from jjdb");
        q.Open();
        q.Append();
        q.setText("wxdh", "01000001");
        q.setText("dj", "150.00");
        q.setText("ys", "0");
        q.Post();
        // "150.00" reads back with its trailing zeros, so money columns keep the typed text rather
        // than a number.
        QCOMPARE(q.asString("dj"), QString("150.00"));
        QCOMPARE(q.asString("ys"), QString("0"));
    }

    void anyTypedTextIsStoredAndFoundAgain_data()
    {
        QTest::addColumn<QString>("text");
        // Quotes, like wildcards, backslashes, a character outside the BMP, SQL text and a
        // 10,000-character text all go through sqlQuote and Locate unchanged.
        QTest::newRow("quote") << "O'Brien's \"shop\"";
        QTest::newRow("like wildcards") << "100% [a-z]_x";
        QTest::newRow("backslash") << "C:\\维修\\";
        QTest::newRow("emoji") << "电视📺坏了";
        QTest::newRow("sql") << "x'; drop table khjbxx; --";
        QTest::newRow("long") << QString(10000, QChar(0x4E2D));
    }
    void anyTypedTextIsStoredAndFoundAgain()
    {
        QFETCH(QString, text);
        Query q(*db);
        q.setSql("select * from khjbxx");
        q.Open();
        addCustomer(q, "000001", "other");
        addCustomer(q, "000002", text);
        Query find(*db);
        // sqlQuote turns the text into one literal, so = finds exactly the one row.
        find.setSql("select * from khjbxx where khmc=" + sqlQuote(text));
        find.Open();
        QCOMPARE(find.RecordCount(), 1);
        QCOMPARE(find.asString("khmc"), text);
        q.Close();
        q.Open();
        // Locate after reopening finds the same text without any SQL. The row count staying 2
        // shows the SQL-looking text was never run.
        QVERIFY(q.Locate("khmc", text));
        QCOMPARE(q.asString("bh"), QString("000002"));
        QCOMPARE(countRows(*db, "khjbxx"), 2);
    }

    // A partial match on typed text finds that text, not what its "%" and "_" would stand for.
    void aPartialMatchTakesTypedWildcardsLiterally()
    {
        Query q(*db);
        q.setSql("select * from khjbxx");
        q.Open();
        addCustomer(q, "000001", "100% [a-z]_x");
        addCustomer(q, "000002", "100 percent [a-z]Qx");
        addCustomer(q, "000003", "C:\\维修\\");
        // Unescaped, "%0%[a-z]_%" would also match "100 percent [a-z]Qx". Escaped, only the
        // literal row matches. A typed backslash must be escaped too, since backslash is the
        // escape character.
        for (const QString typed : {"0% [a-z]_", "C:\\维"}) {
            const QString pattern = sqlQuote('%' + likeEscaped(typed) + '%');
            QCOMPARE(db->scalar("select count(*) from khjbxx where khmc like " + pattern + " escape '\\'"), QString("1"));
        }
    }

    void controlsDisabledHoldBackSignalsUntilEnabled()
    {
        Query q(*db);
        q.setSql("select * from khjbxx");
        QSignalSpy reset(&q, &Query::rowsReset);
        QSignalSpy inserted(&q, &Query::rowInserted);
        // With controls disabled, neither Open nor the append emits rowsReset or rowInserted.
        q.DisableControls();
        q.Open();
        addCustomer(q, "000001", "a");
        QCOMPARE(reset.count(), 0);
        QCOMPARE(inserted.count(), 0);
        q.EnableControls();
        // EnableControls sends one rowsReset that stands for everything held back.
        QCOMPARE(reset.count(), 1);
    }
};

// Lists that hold keys (a plain select of one table) and lists read whole (any other text) must
// behave alike, also when another connection adds and deletes rows after they were opened.
class TestListKinds : public test::FreshDatabase {
    Q_OBJECT

    void fill(int count)
    {
        // Row i gets bh as six padded digits, a khmc ending in i % 7, and lxdh i % 3. For example,
        // row 5 has khmc ending 5 and lxdh 2.
        db->exec(QString("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                         "insert into khjbxx(bh, khmc, lxdh) select printf('%06d', i), '客户' || (i % 7), i % 3 "
                         "from n")
                     .arg(count));
    }
    // A text with a shape is a keyed list; a text alone is read whole.
    std::unique_ptr<Query> open(const QString &sql, const std::optional<ListShape> &shape = std::nullopt)
    {
        auto q = std::make_unique<Query>(*db);
        // A shape makes setList build a keyed list; otherwise setSql gives a list read whole.
        if (shape)
            q->setList(*shape, {sql});
        else
            q->setSql(sql);
        q->Open();
        return q;
    }
    static void kinds()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("keyed");
        // Both keyed rows get the same shape from openKind and differ only in how their text is
        // spelled. The group by row is read whole.
        QTest::newRow("keyed") << "select * from khjbxx where bh <> '' order by bh desc" << true;
        QTest::newRow("keyed, other spelling") << "SELECT * FROM KHJBXX WHERE bh <> '' ORDER BY bh DESC" << true;
        QTest::newRow("read whole") << "select * from khjbxx where bh <> '' group by bh order by bh desc" << false;
    }
    std::unique_ptr<Query> openKind(const QString &sql, bool keyed)
    {
        // The shape repeats the text's table, where and order, so both kinds list the same rows.
        return open(sql, keyed ? std::optional<ListShape>(ListShape{"khjbxx", "bh <> ''", "bh desc"}) : std::nullopt);
    }

private slots:
    void rowsStayWhatTheyWereAtOpeningUntilReopened_data() { kinds(); }
    void rowsStayWhatTheyWereAtOpeningUntilReopened()
    {
        QFETCH(QString, sql);
        QFETCH(bool, keyed);
        fill(10);
        auto list = openKind(sql, keyed);
        QCOMPARE(list->keyed(), keyed);
        {
            Database other(dir->dbPath());
            // The other connection deletes "000003" and adds "000011" after the list was opened.
            other.run("delete from khjbxx where bh = '000003'");
            other.run("insert into khjbxx(bh, khmc) values ('000011', '新客户')");
        }
        QCOMPARE(list->RecordCount(), 10);
        // The list still has 10 rows, with "000010" first in descending order, and it does not
        // find "000011".
        QCOMPARE(list->cellText(0, list->columnIndex("bh")), QString("000010"));
        QVERIFY(!list->Locate("bh", "000011"));
        // khmc ending 5 with lxdh 2 is row i=5, "000005". In descending order from "000010" that
        // row has RecNo 5.
        QVERIFY(list->Locate("khmc;lxdh", {"客户5", "2"}));
        QCOMPARE(list->asString("bh"), QString("000005"));
        QCOMPARE(list->RecNo(), 5);
        list->Last();
        QCOMPARE(list->asString("bh"), QString("000001"));
        list->Next();
        QVERIFY(list->Eof());
        // "000004" has RecNo 6, so Next lands on 7, the deleted "000003".
        QVERIFY(list->Locate("bh", "000004"));
        list->Next();  // the row deleted elsewhere is still in the list
        QCOMPARE(list->RecNo(), 7);
        // Deleting a row that is gone from the file throws StaleRecordError and reopens the list
        // on the file as it is now.
        QVERIFY_THROWS_EXCEPTION(StaleRecordError, list->Delete());
        QCOMPARE(list->RecordCount(), 10);  // reopened: the file as it is now, the new customer first
        QCOMPARE(list->asString("bh"), QString("000004"));
        // After the reopen, "000002" follows "000004" because "000003" is gone.
        list->Delete();
        QCOMPARE(list->asString("bh"), QString("000002"));
        list->Append();
        list->setText("bh", "000000");
        list->Post();
        // In descending order "000000" is the tenth row, RecNo 9. The count stays 10 after one
        // delete and one add from each side.
        QCOMPARE(list->RecNo(), 9);
        QVERIFY(list->Locate("bh", "000000"));
        QCOMPARE(countRows(*db, "khjbxx"), 10);
    }

    // The engine gives the rowid of a deleted row to the next new row. A list opened before shows
    // the row it listed, never the new one, and nothing written through it reaches the new row;
    // a look-up answers from the file as it is now, the same for both kinds of list.
    void aRowidTakenByANewRowIsNotTheListedRow_data()
    {
        QTest::addColumn<bool>("keyed");
        QTest::newRow("keyed") << true;
        QTest::newRow("read whole") << false;
    }
    void aRowidTakenByANewRowIsNotTheListedRow()
    {
        QFETCH(bool, keyed);
        // 300 rows give "000300" rowid 300. After the delete, the engine hands that rowid to
        // "000301", as the check below asserts.
        fill(300);
        auto list = keyed ? open("select * from khjbxx order by bh", ListShape{"khjbxx", "", "bh"})
                          : open("select * from khjbxx group by bh order by bh");
        {
            Database other(dir->dbPath());
            other.run("delete from khjbxx where bh = '000300'");
            other.run("insert into khjbxx(bh, khmc) values ('000301', '新客户')");
            QCOMPARE(other.scalar("select rowid from khjbxx where bh = '000301'"), QString("300"));
            other.run("update khjbxx set khmc = '改名' where bh = '000002'");
        }
        const int bh = list->columnIndex("bh");
        QCOMPARE(list->RecordCount(), 300);
        QCOMPARE(list->cellText(298, bh), QString("000299"));
        // A keyed list finds no row for its last key and shows it empty. A list read whole still
        // shows its own copy of "000300".
        QCOMPARE(list->cellText(299, bh), QString(keyed ? "" : "000300"));
        // Neither "000301" nor "000300" is found, because look-ups answer from the file. The name
        // changed elsewhere on "000002" is found at RecNo 1.
        QVERIFY(!list->Locate("bh", "000301"));
        QVERIFY(!list->Locate("bh", "000300"));
        QVERIFY(list->Locate("khmc", "改名"));
        QCOMPARE(list->RecNo(), 1);
        list->moveTo(299);
        // Deleting row 299 is refused and the list reopens. Row 299 is then "000301".
        QVERIFY_THROWS_EXCEPTION(StaleRecordError, list->Delete());
        QCOMPARE(list->asString("bh"), QString("000301"));  // reopened: the file as it is now
        list->moveTo(298);
        writeAndPost(*list, [&] {
            list->Edit();
            list->setText("lxdh", "456");
        });
        // The edit lands on "000299", and "000301" keeps a null lxdh.
        QCOMPARE(db->scalar("select group_concat(bh || '/' || ifnull(lxdh, ''), ',') from khjbxx where bh >= '000299'"),
                 QString("000299/456,000301/"));
    }

    // A list opened again after this connection's own writes moves just the rows they touched
    // (it is whole at once, where reading 40,000 keys would not be); after another connection's
    // write it reads every key again. Either way it holds what a list opened afresh holds.
    void reopeningMovesOnlyTheRowsWrittenSince()
    {
        fill(40000);
        const ListShape shape{"khjbxx", "lxdh <> '2'", "bh desc"};
        auto list = open(shape.sqlText(), shape);
        // RecordCount reads every key first, so the reopen below starts from a whole list.
        list->RecordCount();
        // This connection's five writes add a row that passes the filter, delete one, renumber one
        // to the top, move one out of the filter and bring one in.
        db->run("insert into khjbxx(bh, lxdh) values ('020000x', '0')");
        db->run("delete from khjbxx where bh = '000004'");
        db->run("update khjbxx set bh = '100000' where bh = '000007'");
        db->run("update khjbxx set lxdh = '2' where bh = '000009'");
        db->run("update khjbxx set lxdh = '0' where bh = '000002'");
        list->Close();
        list->Open();
        // After only this connection's writes, the reopened list is whole at once.
        QVERIFY(list->fullyLoaded());
        // Compares every bh, row by row, with a list opened afresh on the same shape.
        const auto sameAsAfresh = [&] {
            auto fresh = open(shape.sqlText(), shape);
            QCOMPARE(list->RecordCount(), fresh->RecordCount());
            const int bh = list->columnIndex("bh");
            for (int row = 0; row < fresh->RecordCount(); ++row)
                QCOMPARE(list->cellText(row, bh), fresh->cellText(row, bh));
        };
        sameAsAfresh();
        // A write through another connection makes the next reopen read the keys again, so it is
        // not whole at once.
        Database(dir->dbPath()).run("insert into khjbxx(bh, lxdh) values ('050000', '0')");
        list->Close();
        list->Open();
        QVERIFY(!list->fullyLoaded());
        sameAsAfresh();
    }

    // A look-up answers what comparing the cells' texts answers, whatever the column's type.
    void locateComparesTheCellsAsTheListShowsThem_data()
    {
        QTest::addColumn<QString>("columns");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<bool>("caseInsensitive");
        QTest::newRow("text") << "khmc" << QStringList{"Äpfel"} << false;
        QTest::newRow("other case") << "khmc" << QStringList{"äPFEL"} << false;
        QTest::newRow("other case ignoring case") << "khmc" << QStringList{"äPFEL"} << true;
        QTest::newRow("empty finds null and empty") << "lxdh" << QStringList{""} << false;
        QTest::newRow("whole number") << "n" << QStringList{"7"} << false;
        QTest::newRow("whole number with a leading zero") << "n" << QStringList{"07"} << false;
        QTest::newRow("real as the list shows it") << "r" << QStringList{"2.0"} << false;
        QTest::newRow("real as typed") << "r" << QStringList{"2"} << false;
        QTest::newRow("quote and percent") << "dz" << QStringList{"5'%_"} << false;
        QTest::newRow("two columns") << "khmc;n" << QStringList{"Äpfel", "7"} << false;
    }
    void locateComparesTheCellsAsTheListShowsThem()
    {
        QFETCH(QString, columns);
        QFETCH(QStringList, values);
        QFETCH(bool, caseInsensitive);
        // t holds the same text in several spellings and types: 'Äpfel' twice, 'äpfel' once, lxdh
        // '' and null, n 7 twice, and r 2 stored as a real.
        db->exec("create table t(bh text, khmc text, lxdh text, n integer, r real, dz text)");
        db->exec("insert into t values ('1', 'x', 'a', 1, 1.5, 'y'), ('2', 'Äpfel', '', 7, 3, '5''%_'), "
                 "('3', 'äpfel', null, 8, 2, 'z'), ('4', 'Äpfel', 'b', 7, 2, '5''%_')");
        const auto option = caseInsensitive ? Query::LocateOption::CaseInsensitive : Query::LocateOption::WholeValue;
        // The same rows are opened once keyed and once read whole.
        auto keyed = open("select * from t order by bh", ListShape{"t", "", "bh"});
        auto whole = open("select * from t group by bh order by bh");
        QVERIFY(keyed->keyed() && !whole->keyed());
        const bool found = whole->Locate(columns, values, option);
        // Both kinds must agree on whether the value is found and on the row they land on.
        QCOMPARE(keyed->Locate(columns, values, option), found);
        QCOMPARE(keyed->RecNo(), whole->RecNo());
        const QString tag = QTest::currentDataTag();
        // Only three cases miss: a case difference under WholeValue, "07" against 7, and "2"
        // against the 2.0 the list shows. "äPFEL" ignoring case finds 'Äpfel', so case folding
        // covers non-ASCII letters.
        QCOMPARE(found, tag != "other case" && !tag.contains("leading zero") && tag != "real as typed");
    }

    // A long list shows its first rows at once and reads the rest in the background; a write on
    // the connection, or anything that needs the whole list, reads the rest first.
    void aLongListLoadsTheRestBeforeAnyWrite()
    {
        fill(40000);
        const ListShape byNumber{"khjbxx", "", "bh"};
        auto list = open("select * from khjbxx order by bh", byNumber);
        // Right after Open, only part of the 40,000 keys is read, but the first row can already be
        // read.
        QVERIFY(!list->fullyLoaded());
        QVERIFY(list->loadedCount() < 40000);
        QCOMPARE(list->cellText(0, list->columnIndex("bh")), QString("000001"));
        auto second = open("select * from khjbxx order by bh desc", ListShape{"khjbxx", "", "bh desc"});
        QVERIFY(!second->fullyLoaded());
        // A write on this connection makes both open lists read the rest first. They hold 40,000
        // rows, without the one just written.
        db->run("insert into khjbxx(bh, khmc) values ('100000', 'z')");
        QVERIFY(list->fullyLoaded() && second->fullyLoaded());
        QCOMPARE(list->loadedCount(), 40000);
        QCOMPARE(second->loadedCount(), 40000);
        QVERIFY(second->Locate("bh", "000001"));
        // In descending order "000001" is the last of 40,000 rows, RecNo 39999.
        QCOMPARE(second->RecNo(), 39999);

        auto third = open("select * from khjbxx order by bh", byNumber);
        QSignalSpy loaded(third.get(), &Query::rowsLoaded);
        // QTRY_VERIFY runs the event loop until the background load finishes. third was opened
        // after the insert, so its last row is "100000".
        QTRY_VERIFY(third->fullyLoaded());
        QVERIFY(!loaded.isEmpty());
        // The last rowsLoaded signal carries 40000 as its second argument.
        QCOMPARE(loaded.last().at(1).toInt(), 40000);
        third->Last();
        QCOMPARE(third->asString("bh"), QString("100000"));
    }

    // A printout reads the rows the list held when it was made, whatever the list does after.
    void aRowReaderKeepsTheRowsItWasGiven_data() { kinds(); }
    void aRowReaderKeepsTheRowsItWasGiven()
    {
        QFETCH(QString, sql);
        QFETCH(bool, keyed);
        fill(300);
        auto list = openKind(sql, keyed);
        // The reader is taken before the list is reopened on one row and then destroyed.
        const auto rows = list->rowReader();
        list->setSql("select * from khjbxx where bh = '000001'");
        list->Open();
        list.reset();
        // It still answers from the 300 rows it was given. "BH" finds the bh column, and row 300,
        // one past the end, gives empty text.
        QCOMPARE(rows->count(), 300);
        const int bh = rows->columnIndex("BH");
        QCOMPARE(rows->text(0, bh), QString("000300"));
        QCOMPARE(rows->text(299, bh), QString("000001"));
        QCOMPARE(rows->text(300, bh), QString());
    }
};

// The keys of a long list: positions by index and by key stay right through removals in any
// block, keys added after the first look-up, and a rowid held twice.
class TestKeyList : public QObject {
    Q_OBJECT

private slots:
    void positionsFollowEveryChange()
    {
        // model is a plain vector that holds the positions KeyList must match.
        rows::KeyList keys;
        std::vector<rows::RowKey> model;
        const auto add = [&](qint64 rowid, quint64 tag) {
            keys.push_back({rowid, tag});
            model.push_back({rowid, tag});
        };
        // 10007 is prime and 7 is not a multiple of it, so these 10,000 rowids are all different
        // and not in order.
        for (qint64 r = 1; r <= 10000; ++r)
            add(r * 7 % 10007, quint64(r));
        QCOMPARE(keys.find(model[5000]), std::optional<size_t>(5000));
        // A fixed seed makes every run erase the same positions.
        QRandomGenerator random(18);
        for (int i = 0; i < 3000; ++i) {
            const size_t at = random.bounded(quint32(model.size()));
            keys.erase(at);
            model.erase(model.begin() + std::ptrdiff_t(at));
            if (i % 10 == 0)
                add(20000 + i, quint64(i));
        }
        // A second key shares model[10]'s rowid and differs only in its tag, so keys are told
        // apart by both.
        add(model[10].rowid, 999999);  // the new row that took a listed row's rowid
        keys.set(20, {424242, 1});
        model[20] = {424242, 1};
        // 10000 − 3000 + 300 + 1 gives 7301 keys.
        QCOMPARE(keys.size(), model.size());
        for (size_t i = 0; i < model.size(); ++i) {
            QCOMPARE(keys.at(i), model[i]);
            QCOMPARE(keys.find(model[i]), std::optional<size_t>(i));
        }
        // A listed rowid with another tag is not found, and neither is an unlisted rowid.
        QCOMPARE(keys.find({model[10].rowid, 5}), std::nullopt);
        QCOMPARE(keys.find({99999999, 1}), std::nullopt);
    }
};

int main(int argc, char **argv)
{
    // The application object gives the signal and QTRY tests their event loop.
    QCoreApplication app(argc, argv);
    return test::runTestClasses<TestDatabaseFile, TestQueryCursor, TestQueryValues, TestListKinds, TestKeyList>(argc, argv);
}

#include "test_data.moc"
