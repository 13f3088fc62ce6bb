// The locale dialog's samples (10.9 and -10.9 as currency, -14500.9 grouped, today's short
// and long date, two short times and the long time) for every system locale, against ICU
// formatting the same values with formatters opened once per locale before the clock runs.
#include <benchmark/benchmark.h>
#include <unicode/udat.h>
#include <unicode/unum.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "locales/LocaleFormat.h"
#include "locales/SystemLocaleTable.h"
#include "platform/Locale.h"

namespace {

using namespace pd;

// Plain ICU handles with no destructor. Copies share the same handles, so each set must go through
// Close exactly once.
struct TIcuFormatters {
  UNumberFormat* currency = nullptr;
  UNumberFormat* decimal = nullptr;
  UDateFormat* shortDate = nullptr;
  UDateFormat* longDate = nullptr;
  UDateFormat* shortTime = nullptr;
  UDateFormat* longTime = nullptr;
};

TIcuFormatters Open(const std::string& name) {
  TIcuFormatters f;
  UErrorCode err = U_ZERO_ERROR;
  f.currency = unum_open(UNUM_CURRENCY, nullptr, 0, name.c_str(), nullptr, &err);
  // Set back before the next call, because ICU functions return at once when the code passed in
  // already holds a failure.
  err = U_ZERO_ERROR;
  f.decimal = unum_open(UNUM_DECIMAL, nullptr, 0, name.c_str(), nullptr, &err);
  // Exactly two decimals, so -14500.9 comes out as -14,500.90 in an English locale.
  unum_setAttribute(f.decimal, UNUM_MIN_FRACTION_DIGITS, 2);
  unum_setAttribute(f.decimal, UNUM_MAX_FRACTION_DIGITS, 2);
  // udat_open takes the time style before the date style, and this helper keeps that order. UTC
  // makes the output independent of the machine's zone and fits the arithmetic on midnight below.
  const auto date = [&](UDateFormatStyle time, UDateFormatStyle day) {
    UErrorCode e = U_ZERO_ERROR;
    return udat_open(time, day, name.c_str(), u"UTC", -1, nullptr, -1, &e);
  };
  // UDAT_NONE leaves a part out, so this gives a date without a time; the two time formatters do
  // the reverse.
  f.shortDate = date(UDAT_NONE, UDAT_SHORT);
  f.longDate = date(UDAT_NONE, UDAT_FULL);
  f.shortTime = date(UDAT_SHORT, UDAT_NONE);
  f.longTime = date(UDAT_MEDIUM, UDAT_NONE);
  return f;
}

void Close(TIcuFormatters& f) {
  unum_close(f.currency);
  unum_close(f.decimal);
  for (UDateFormat* d : {f.shortDate, f.longDate, f.shortTime, f.longTime}) udat_close(d);
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_LocaleSamples(benchmark::State& state) {
  const std::vector<TVxLocale> locales = SystemLocaleRecords();
  std::vector<TIcuFormatters> icu;
  for (const TVxLocale& l : locales) icu.push_back(Open(platform::Locale::ToName(l.Id())));
  const auto now = std::chrono::system_clock::now();
  // The clock stands still at one instant, so every round of our samples formats the same moment
  // as ICU does.
  const TClock clock = [now] { return now; };
  const double ms = static_cast<double>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count());
  // The remainder is the time since midnight UTC; taking it off leaves midnight, and 69,310,000 ms
  // later it is 19:15:10. Morning is ten hours before that, 09:15:10.
  const double evening = ms - static_cast<double>(static_cast<long long>(ms) % 86400000) + 69310000.0;
  const double morning = evening - 36000000.0;
  // Repeats the whole list on both sides, so that the stretch being timed is longer.
  constexpr int kRounds = 20;
  double ours = 0, theirs = 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int round = 0; round < kRounds; ++round)
      for (const TVxLocale& l : locales) {
        const TLocaleSamples s = LocaleSamples(l, clock);
        // Adding up the lengths uses each sample, and DoNotOptimize at the end keeps the sum, so
        // the formatting can't be dropped as unused.
        bytes += s.Currency.size() + s.NegativeCurrency.size() + s.Number.size() + s.ShortDate.size() +
                 s.LongDate.size() + s.MorningTime.size() + s.EveningTime.size() + s.Now.size();
      }
    const auto t1 = std::chrono::steady_clock::now();
    UChar buf[256];
    for (int round = 0; round < kRounds; ++round)
      for (const TIcuFormatters& f : icu) {
        // A new code for each locale, so a failure in one doesn't stop the calls for the next.
        UErrorCode err = U_ZERO_ERROR;
        bytes += static_cast<std::size_t>(unum_formatDouble(f.currency, 10.9, buf, 256, nullptr, &err));
        bytes += static_cast<std::size_t>(unum_formatDouble(f.currency, -10.9, buf, 256, nullptr, &err));
        bytes += static_cast<std::size_t>(unum_formatDouble(f.decimal, -14500.9, buf, 256, nullptr, &err));
        bytes += static_cast<std::size_t>(udat_format(f.shortDate, ms, buf, 256, nullptr, &err));
        bytes += static_cast<std::size_t>(udat_format(f.longDate, ms, buf, 256, nullptr, &err));
        // The short time formatter is used twice, for morning and evening, which makes eight
        // results from six formatters.
        bytes += static_cast<std::size_t>(udat_format(f.shortTime, morning, buf, 256, nullptr, &err));
        bytes += static_cast<std::size_t>(udat_format(f.shortTime, evening, buf, 256, nullptr, &err));
        bytes += static_cast<std::size_t>(udat_format(f.longTime, ms, buf, 256, nullptr, &err));
      }
    const auto t2 = std::chrono::steady_clock::now();
    // Overwritten on each run, so the ratio printed at the end belongs to the last one.
    ours = Seconds(t1 - t0);
    theirs = Seconds(t2 - t1);
    state.SetIterationTime(ours);
  }
  benchmark::DoNotOptimize(bytes);
  for (TIcuFormatters& f : icu) Close(f);
  state.counters["ratio"] = ours / theirs;
  std::printf("samples of %zu locales x %d: %.4f s, ICU's formatters %.4f s, ratio %.2f\n", locales.size(), kRounds,
              ours, theirs, ours / theirs);
}

BENCHMARK(BM_LocaleSamples)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
