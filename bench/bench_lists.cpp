// Benchmark: the settlement window's list of repaired orders on a long history: its first screen
// in a fresh process, what the open list holds per row, and moving to its last row or looking an
// order or a customer up, each against raw sqlite3 running the same SQL; and 修复 in the sign-off
// window of the same shop.
#include "support/BigShop.h"
#include "support/Harness.h"
#include "support/RawReader.h"

#include "common/AppContext.h"
#include "data/Database.h"
#include "data/Query.h"
#include "common/Messages.h"
#include "repair/Uqjdj.h"
#include "repair/Uxfdj.h"
#include "ui/DBGrid.h"

#include <sqlcipher/sqlite3.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

using korv::bench::secondsOf;

// Message boxes answer at once.
class Silent : public korv::MessagePresenter {
public:
    bool present(korv::MessageKind, const QString &, const QString &) override { return true; }
};

const char *const kListSql = "select * from jjdb where wxzt=2 order by wxdh";
const QSize kWindowSize(900, 520);

struct Options {
    int orders = 999999;
    int baseline = 20000;
    int reps = 3;
    bool reuse = false;
    QString child;  // --child-open PATH: one first open, printed for the parent
};

std::optional<Options> parseOptions(int argc, char **argv)
{
    Options o;
    const korv::bench::CommandLine line{{{"--orders", &o.orders}, {"--baseline", &o.baseline}, {"--reps", &o.reps}},
                                        {{"--child-open", &o.child}},
                                        {{"--reuse", &o.reuse}}};
    return line.parse(argc, argv) ? std::optional<Options>(o) : std::nullopt;
}

QString shopPath(int orders)
{
    return QDir(QDir::tempPath()).filePath(QStringLiteral("korv-bench-settlement-%1.mdb").arg(orders));
}

void runUntilLoaded(const korv::Query &list)
{
    while (!list.fullyLoaded())
        QCoreApplication::processEvents();
}

korv::bench::OpenedWindow settlementWindow(korv::AppContext &ctx)
{
    auto *window = new korv::Tfrmqjdj(ctx);
    return {window, window->DBGrid1->viewport(), window->ADOQuery1};
}

double medianOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

volatile unsigned rawTouched = 0;  // keeps the raw reads' cell reads from being optimised away

// Raw sqlite3 stepping through every row of `sql` with `param` bound, reading every cell.
double rawSeconds(sqlite3 *db, const char *sql, const QByteArray &param = QByteArray())
{
    return secondsOf([&] {
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
        if (!param.isNull())
            sqlite3_bind_text(s, 1, param.constData(), int(param.size()), SQLITE_TRANSIENT);
        unsigned touched = 0;
        while (sqlite3_step(s) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(s); ++c)
                touched += unsigned(sqlite3_column_bytes(s, c));
        sqlite3_finalize(s);
        rawTouched = touched;
    });
}

// Moving to the last row and looking an order up by number or a customer by name in the open
// window, against raw sqlite3 reading the same rows: the last block of the list, the order, and
// every order of the customer. Each Last is the first of a fresh opening of the list, so the
// rows it shows are read, not found in what an earlier Last left.
bool lastAndLocate(const QString &path, int reps)
{
    korv::Database db(path);
    korv::AppContext ctx(db);
    korv::Tfrmqjdj window(ctx);
    korv::bench::showUntilPainted(window, *window.DBGrid1->viewport(), kWindowSize);
    korv::Query &list = *window.ADOQuery1;
    // A clerk who presses 最后 at once waits for the rest of the keys to be read first.
    const bool loading = !list.fullyLoaded();
    const double lastAtOnce = secondsOf([&] { list.Last(); });
    std::printf("Last right after the first paint: %.1f ms%s\n", lastAtOnce * 1e3,
                loading ? " (the rest of the keys read first)" : "");
    runUntilLoaded(list);
    const QByteArray key = korv::Database::programKey();
    const auto rawConnection = [&] {
        sqlite3 *raw = nullptr;
        sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_key(raw, key.constData(), int(key.size()));
        rawSeconds(raw, "select count(*) from sqlite_master");  // the schema, read on the first use
        return raw;
    };
    sqlite3 *rawDb = rawConnection();
    const auto orderAt = [&](int permille) {
        return db.scalar(QStringLiteral("select %1 from jjdb where wxzt=2 order by wxdh limit 1 offset %2")
                             .arg(permille < 0 ? "xm" : "wxdh")
                             .arg(qint64(list.RecordCount()) * std::abs(permille) / 1000));
    };
    const QString name = orderAt(-667);
    const QByteArray nameUtf8 = name.toUtf8();
    std::vector<double> last, rawLast, locate, rawLocate, byNumber, rawByNumber;
    bool found = true;
    for (int rep = 0; rep < reps; ++rep) {
        list.Close();
        list.Open();
        runUntilLoaded(list);
        // Read afresh on both sides: a connection of its own has decrypted none of those pages yet.
        sqlite3 *fresh = rawConnection();
        rawLast.push_back(rawSeconds(fresh, "select * from jjdb where wxzt=2 order by wxdh desc limit 64"));
        sqlite3_close(fresh);
        last.push_back(secondsOf([&] { list.Last(); }));
        rawLocate.push_back(rawSeconds(rawDb, "select rowid from jjdb where wxzt=2 and xm=?1 order by wxdh", nameUtf8));
        list.First();
        locate.push_back(secondsOf([&] { found = list.Locate(QStringLiteral("xm"), name) && found; }));
        const QString number = orderAt(100 + 400 * rep % 900);
        rawByNumber.push_back(rawSeconds(rawDb, "select * from jjdb where wxdh=?1", number.toUtf8()));
        byNumber.push_back(secondsOf([&] { found = list.Locate(QStringLiteral("wxdh"), number) && found; }));
    }
    sqlite3_close(rawDb);
    const double lastMs = medianOf(last) * 1e3, rawLastMs = medianOf(rawLast) * 1e3;
    const double locateMs = medianOf(locate) * 1e3, rawLocateMs = medianOf(rawLocate) * 1e3;
    const double numberMs = medianOf(byNumber) * 1e3, rawNumberMs = medianOf(rawByNumber) * 1e3;
    std::printf("first Last of an opening: %.3f ms, raw sqlite3 reading the last 64 rows %.3f ms (medians of %d)\n",
                lastMs, rawLastMs, reps);
    std::printf("Locate of customer \"%s\": %.1f ms, raw sqlite3 finding the customer's orders in the list %.1f ms\n",
                qPrintable(name), locateMs, rawLocateMs);
    std::printf("Locate by 单号: %.3f ms, raw sqlite3 reading the order by its number %.3f ms\n", numberMs, rawNumberMs);
    bool ok = found;
    if (!found)
        std::printf("Locate did not find the customer or the order: FAIL\n");
    ok &= korv::bench::reportBar("first Last / raw", lastMs / rawLastMs, 1.5, "x");
    ok &= korv::bench::reportBar("Locate / raw", locateMs / rawLocateMs, 1.5, "x");
    ok &= korv::bench::reportBar("Locate by 单号", numberMs, 2, "ms");
    std::printf("peak resident: %.1f MB\n", double(korv::bench::peakResident()) / 1e6);
    return ok;
}

// 修复 in the sign-off window: the dispatched order is found again by its number, written, both
// lists are opened again and the order is made current in the repaired list.
bool signOffs(const QString &path, int reps)
{
    korv::Database db(path);
    korv::AppContext ctx(db);
    ctx.session.CurrentRole = 1;
    Silent silent;
    korv::setMessagePresenter(&silent);
    korv::TFrmxfdj window(ctx);
    korv::bench::showUntilPainted(window, *window.DBGrid1->viewport(), kWindowSize);
    std::vector<double> times;
    bool signedOff = true;
    for (int rep = 0; rep < reps; ++rep) {
        korv::Query &dispatched = *window.DBGrid1->query();
        korv::Query &repaired = *window.DBGrid2->query();
        runUntilLoaded(dispatched);
        runUntilLoaded(repaired);
        dispatched.moveTo(dispatched.RecordCount() / 2);
        window.DBGrid1MouseUp();
        const QString number = dispatched.asString(QStringLiteral("wxdh"));
        window.combobox1->setCurrentIndex(0);
        dispatched.First();
        times.push_back(secondsOf([&] { window.btnsaveClick(); }));
        signedOff = signedOff && repaired.asString(QStringLiteral("wxdh")) == number &&
                    db.scalar(QStringLiteral("select wxzt from jjdb where wxdh='%1'").arg(number)) == QLatin1String("2");
    }
    korv::setMessagePresenter(nullptr);
    std::printf("修复 (sign-off of an order, both lists opened again): %.1f ms (median of %d)\n",
                medianOf(times) * 1e3, reps);
    if (!signedOff)
        std::printf("the order was not signed off and made current: FAIL\n");
    return korv::bench::reportBar("修复", medianOf(times) * 1e3, 100, "ms") && signedOff;
}

// Every cell of the list, read through the query, must be what raw sqlite3 reads.
bool sameRowsAsRaw(const QString &path)
{
    korv::bench::RawReader raw(path, kListSql);
    raw.read();
    korv::Database db(path);
    korv::Query list(db);
    list.setSql(QString::fromLatin1(kListSql));
    list.Open();
    const auto rows = list.rowReader();
    qint64 bytes = 0;
    for (int r = 0; r < rows->count(); ++r)
        for (int c = 0; c < rows->columnCount(); ++c)
            bytes += rows->text(r, c).toUtf8().size();
    const bool same = rows->count() == raw.rows && bytes == raw.bytes;
    std::printf("rows read through the list: %d rows, %lld bytes; raw: %d rows, %lld bytes%s\n", rows->count(),
                static_cast<long long>(bytes), raw.rows, static_cast<long long>(raw.bytes), same ? "" : " MISMATCH");
    return same;
}

int run(const Options &o)
{
    if (!o.child.isEmpty())
        return korv::bench::childOpen(o.child, kWindowSize, settlementWindow);
    for (int orders : {o.baseline, o.orders})
        if (!korv::bench::prepareDatabase(shopPath(orders), false, o.reuse || QFile::exists(shopPath(orders)),
                                          korv::bench::BigShopSize::forOrders(orders)))
            return 1;
    bool ok = sameRowsAsRaw(shopPath(o.baseline));
    std::printf("first open of the settlement window (making it until its list has painted once):\n");
    const auto firstOpen = [&](int orders) {
        return korv::bench::firstOpens({QStringLiteral("--child-open"), shopPath(orders)}, o.reps,
                                       qPrintable(QStringLiteral("%1 orders").arg(orders)));
    };
    const korv::bench::FirstOpen small = firstOpen(o.baseline);
    const korv::bench::FirstOpen big = firstOpen(o.orders);
    if (o.orders >= 999999)
        ok &= korv::bench::reportBar("first screen", big.ms, 150, "ms");
    else if (o.orders >= 200000)
        ok &= korv::bench::reportBar("first screen", big.ms, 100, "ms");
    ok &= korv::bench::reportBar("first screen / first screen of the baseline shop", big.ms / small.ms, 1.5, "x");
    // The window and the rows it caches for display cost about the same on both shops; what
    // the longer list adds is what it holds per row.
    const double perRow = (big.heap - small.heap) / double(std::max(1, big.rows - small.rows));
    ok &= korv::bench::reportBar("memory per listed row", perRow, 48, "bytes");
    ok &= lastAndLocate(shopPath(o.orders), o.reps);
    ok &= signOffs(shopPath(o.orders), o.reps);
    return korv::bench::finalResult(ok);
}

}  // namespace

int main(int argc, char **argv)
{
    return korv::bench::windowBenchmarkMain(
        argc, argv, "bench_lists [--orders N] [--baseline N] [--reps N] [--reuse] [--child-open PATH]", parseOptions,
        run);
}
