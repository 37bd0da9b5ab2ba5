// Decoding the invoice list: what Api::getFactures does with a 100,000-invoice reply, against the
// floor, nlohmann's parse alone on the same bytes. Each figure is the best of several repetitions;
// decoding is timed in CPU time of the decoding thread (other processes on a busy machine do not
// count), the loopback request in wall time, against the parse in wall time.
//
//   bench_invoice_decode [google benchmark flags] [invoice count, default 100000]

#include "backend/api.h"
#include "backend/backend_client.h"
#include "backend/body_pipe.h"
#include "backend/reply_text_stream.h"
#include "backend/search_model.h"
#include "bench_support.h"
#include "invoice_fixture.h"
#include "invoice_list_backend.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <istream>
#include <map>

namespace {

int invoiceCount = 100000;

const QByteArray &replyBytes()
{
    static const QByteArray bytes = invoiceListReply(invoiceCount);
    return bytes;
}

// Results are freed outside the timed part: both sides pay for building what they return, neither
// for freeing it.
template<typename Make>
void timeBuilding(benchmark::State &state, Make make)
{
    for (auto _ : state) {
        auto result = make();
        benchmark::DoNotOptimize(result);
        state.PauseTiming();
        {
            auto discarded = std::move(result);
        }
        state.ResumeTiming();
    }
}

void parseJson(benchmark::State &state)
{
    timeBuilding(state, [] { return nlohmann::json::parse(replyBytes().constBegin(), replyBytes().constEnd()); });
}

void decodeInvoiceList(benchmark::State &state)
{
    // From the reply's body as BackendClient pipes it, in the slices it takes it in, to the records
    // getFactures returns; the pipe is filled before the clock starts.
    for (auto _ : state) {
        state.PauseTiming();
        BodyPipe body;
        body.begin(InvoiceListBackend::contentType);
        constexpr qsizetype slice = 2 * 1024 * 1024;
        for (qsizetype from = 0; from < replyBytes().size(); from += slice)
            body.write(replyBytes().mid(from, slice));
        body.close();
        state.ResumeTiming();
        ReplyTextStream text(body);
        std::istream utf8(&text);
        QList<InvoiceModel> invoices = InvoiceModel::listFromJson(utf8);
        benchmark::DoNotOptimize(invoices);
        state.PauseTiming();
        invoices = {};
        state.ResumeTiming();
    }
}

// The whole operation against a cpp-httplib server on loopback, in this process.
void getFacturesOverLoopback(benchmark::State &state)
{
    static const InvoiceListBackend backend(replyBytes());
    timeBuilding(state, [] { return QCoro::waitFor(Api::getFactures(SearchModel().toMap())); });
}

double minimum(const std::vector<double> &values)
{
    return *std::min_element(values.begin(), values.end());
}

// Keeps the best repetition of each benchmark, in milliseconds.
class BestRunReporter : public benchmark::ConsoleReporter
{
public:
    struct Best
    {
        double realMs = 0;
        double cpuMs = 0;
    };

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "min")
                best[run.run_name.function_name] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
        }
    }

    std::map<std::string, Best> best;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (argc > 1)
        invoiceCount = std::max(1, std::atoi(argv[1]));
    for (auto [name, function] :
         {std::pair{"parseJson", &parseJson}, std::pair{"decodeInvoiceList", &decodeInvoiceList},
          std::pair{"getFacturesOverLoopback", &getFacturesOverLoopback}}) {
        benchmark::RegisterBenchmark(name, function)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(7)
            ->ComputeStatistics("min", &minimum)
            ->ReportAggregatesOnly(true);
    }
    replyBytes(); // made before the clock runs
    BestRunReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    using namespace BenchSupport;
    const auto parse = reporter.best["parseJson"];
    const auto decode = reporter.best["decodeInvoiceList"];
    const auto loopback = reporter.best["getFacturesOverLoopback"];
    const QString size = QStringLiteral("%1 invoices, %2").arg(invoiceCount).arg(megabytes(replyBytes().size()));
    figure("2", "nlohmann::json::parse alone (" + size + "), CPU", milliseconds(parse.cpuMs / 1000));
    figure("2", "getFactures decode: reply bytes to records, CPU", milliseconds(decode.cpuMs / 1000));
    figure("2", "  decode / parse", ratio(decode.cpuMs / parse.cpuMs), QStringLiteral("<= 1.5x"),
           decode.cpuMs <= 1.5 * parse.cpuMs);
    figure("2", "getFactures over loopback (request to records), wall", milliseconds(loopback.realMs / 1000));
    figure("2", "  loopback / parse, wall", ratio(loopback.realMs / parse.realMs));
    benchmark::Shutdown();
    return 0;
}
