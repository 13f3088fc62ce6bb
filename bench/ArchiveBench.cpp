// The package archive's LH5 packing and expanding of a package of real dictionary files
// against `gzip -6` and `gzip -d` on the same files in the same run. The files are made
// from iso-codes' catalogues: a GFD dictionary of the language and country names in a
// dozen languages and scripts, a project file and a map file. Goal: both faster than
// gzip, the archive within 5% of gzip -6's size (the format has an 8 KB window). Both
// sides' files are flushed to the disk; the ratios are of medians over rounds.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "exchange/Compress.h"
#include "platform/CodePage.h"
#include "platform/Stream.h"
#include "storage/WriteableGFDFile.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace pd;

const char* const kLocales[] = {"de", "fr", "ru", "ja", "ar", "el", "zh_CN", "hi", "he", "th", "ko", "uk"};
const char* const kDomains[] = {"iso_639-3", "iso_3166-1", "iso_3166-2", "iso_4217", "iso_15924"};

// A file that can't be opened gives an empty string, not an error, and ReadMo relies on this for
// catalogues that aren't installed.
std::string Slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// msgid -> msgstr of a gettext catalogue.
std::map<std::string, std::string> ReadMo(const fs::path& p) {
  std::map<std::string, std::string> out;
  const std::string b = Slurp(p);
  // 28 bytes is the size of the catalogue header, so the fixed offsets read below stay inside the
  // buffer. A missing catalogue arrives here as an empty string and yields an empty map.
  if (b.size() < 28) return out;
  // The copy through memcpy reads a number at an offset of any alignment. It takes the bytes in
  // the machine's own order.
  auto u32 = [&](std::size_t at) {
    std::uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
  };
  // The magic number is compared in the machine's byte order, so a catalogue written in the other
  // order is treated as if it had no entries.
  if (u32(0) != 0x950412de) return out;
  const std::uint32_t n = u32(8), orig = u32(12), trans = u32(16);
  for (std::uint32_t i = 0; i < n; ++i) {
    // Both tables hold 8 bytes per string: the length, then the offset from the start of the file.
    // For i = 2 the length is at orig + 16 and the offset at orig + 20, which is why the +4 value
    // comes first in substr.
    std::string id = b.substr(u32(orig + 8 * i + 4), u32(orig + 8 * i));
    std::string tr = b.substr(u32(trans + 8 * i + 4), u32(trans + 8 * i));
    // The entry with the empty msgid holds the catalogue's header, such as its charset, and not a
    // name to translate.
    if (!id.empty()) out[id] = tr;
  }
  return out;
}

struct Package {
  fs::path dir;
  std::vector<std::string> files;
  std::uint64_t bytes = 0;
};

// The package is built on the first call and shared by later ones. The benchmark calls this before
// it starts a clock, so making the files costs no measured time. The object is not freed, and main
// deletes its folder.
const Package& Files() {
  static const Package* package = [] {
    auto* p = new Package;
    // The process number in the name keeps two runs at the same time out of each other's folder.
    p->dir = fs::temp_directory_path() / ("pd_bench_archive_" + std::to_string(::getpid()));
    fs::create_directories(p->dir);
    std::vector<std::map<std::string, std::string>> columns(std::size(kLocales));
    std::vector<std::string> natives;
    for (const char* domain : kDomains) {
      for (std::size_t l = 0; l < std::size(kLocales); ++l) {
        auto mo = ReadMo(fs::path("/usr/share/locale") / kLocales[l] / "LC_MESSAGES" / (std::string(domain) + ".mo"));
        for (auto& [id, tr] : mo) {
          // The rows come from the first locale alone, "de"; a msgid found just in another locale
          // gets no row. A msgid that occurs in two domains gives two rows, but both show the
          // translation of the later domain, because the column maps hold one value per msgid.
          if (l == 0) natives.push_back(id);
          columns[l][id] = tr;
        }
      }
    }
    TVxWriteableGFDFile w;
    const std::string gfd = (p->dir / "German.gfd").string();
    w.BeginWrite(gfd, 1, 3, 0, false);
    TVxLanguage english;
    english.Name = "English";
    // English goes in first and the twelve locales follow, 13 languages in all. The strings of a
    // row must come in this same order, the native text first.
    w.AddLanguage(english);
    for (const char* l : kLocales) {
      TVxLanguage lang;
      lang.Name = l;
      w.AddLanguage(lang);
    }
    std::string map, project = "[Project]\r\nDictionaryType=4\r\nDictionaryName=German.gfd\r\nDeployed=1\r\n";
    const TVxContext none;
    int row = 0;
    for (const std::string& id : natives) {
      std::vector<WideString> strings{platform::CodePage::Utf8ToWide(id)};
      for (auto& c : columns) {
        auto it = c.find(id);
        // A missing translation is added as an empty string. Leaving it out would shift the later
        // languages of the row one column to the left.
        strings.push_back(platform::CodePage::Utf8ToWide(it == c.end() ? std::string() : it->second));
      }
      w.AddRow(strings, none);
      map += std::to_string(row) + "\t\t" + id + "\r\n";
      // Rows 0, 50, 100 and so on also get an entry in the project file, so it grows with the
      // dictionary at about a fiftieth of the rows.
      if (row % 50 == 0) project += "Find" + std::to_string(row) + "=" + id + "\r\n";
      ++row;
    }
    w.WriteInfo("iso-codes names", "", {});
    w.Commit();
    // The stream is a temporary that closes at the end of the statement, so the text has left its
    // buffer before file_size is asked below.
    std::ofstream(p->dir / "German.pdp", std::ios::binary) << project;
    std::ofstream(p->dir / "German.pdm", std::ios::binary) << map;
    for (const char* f : {"German.gfd", "German.pdp", "German.pdm"}) {
      p->files.push_back((p->dir / f).string());
      p->bytes += fs::file_size(p->dir / f);
    }
    return p;
  }();
  return *package;
}

// Feeds the coder from memory. It keeps a reference to the string, which must outlive the source
// and stay unchanged while it is read.
class MemSource : public exchange::ByteSource {
 public:
  explicit MemSource(const std::string& s) : s_(s) {}
  std::size_t Read(std::uint8_t* b, std::size_t n) override {
    // The request is cut to what is left, so the last read may be short and reads after it return
    // 0, the sign of the end.
    n = std::min(n, s_.size() - pos_);
    std::memcpy(b, s_.data() + pos_, n);
    pos_ += n;
    return n;
  }

 private:
  const std::string& s_;
  std::size_t pos_ = 0;
};
class MemSink : public exchange::ByteSink {
 public:
  void Write(const std::uint8_t* b, std::size_t n) override { data.append(reinterpret_cast<const char*>(b), n); }
  std::string data;
};

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Runs a program without a shell and waits for it.
void Spawn(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  // The pointers lead into the strings of args, which live until the child has been started. The
  // cast is needed because posix_spawnp takes char* although it does not change the texts.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  int status = 0;
  // The order of the tests matters: the child is waited for when it was started, and its status is
  // looked at when the wait succeeded. A failure is printed and the benchmark goes on.
  if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0 || ::waitpid(pid, &status, 0) < 0 ||
      !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    std::fprintf(stderr, "failed: %s\n", args[0].c_str());
}

// To the disk, as the archive does with every file it writes before renaming it.
void Flush(const std::string& file) {
  // A read-only descriptor is enough, since fsync writes out the file's pending data whichever
  // process wrote it. That is how the output of the finished gzip process is flushed from here.
  const int fd = ::open(file.c_str(), O_RDONLY);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// Takes a copy, so sorting leaves the caller's values in the order of the rounds. An even count
// gives the mean of the middle two: 4, 1, 3, 2 sorts to 1, 2, 3, 4 and gives 2.5. An empty list
// gives 0.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Each round packs and expands with the archive and with gzip, one after the other, so that
// both meet the same load; the ratios are of the rounds' medians.
constexpr int kRounds = 15;

void BM_PackAndExpandAgainstGzip(benchmark::State& state) {
  const Package& p = Files();
  // Without the catalogues the dictionary has hardly any rows, and the times would mostly be those
  // of opening files and starting processes.
  if (p.bytes < 100000) {
    state.SkipWithError("iso-codes catalogues missing (package iso-codes)");
    return;
  }
  const fs::path archive = p.dir / "German.gfp";
  const fs::path out = p.dir / "out";
  const fs::path gzDir = p.dir / "gz";
  std::vector<double> pack, expand, gz, gunzip, encode, decode, packRatio, expandRatio;
  std::uint64_t archiveSize = 0, gzSize = 0;
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round) {
      // Done before the clock starts, so that the round packs into a new file and the deletion
      // isn't counted.
      fs::remove(archive);
      exchange::TCompress c;
      c.SetTargetPath(p.dir.string());
      std::vector<std::string> list = p.files;
      auto t0 = Clock::now();
      c.AddFiles(archive.string(), list, exchange::cmLh5);
      pack.push_back(Seconds(Clock::now() - t0));
      archiveSize = fs::file_size(archive);

      // gzip on the same files in one run, its output flushed as the archive's is.
      std::vector<std::string> args{"gzip", "-6", "-k", "-f", "-n", "--"};
      // One gzip process takes all the files, so its start-up is paid once per round. With -k it
      // leaves the inputs in place, which the next rounds and the coding in memory read again.
      for (const std::string& f : p.files) args.push_back(f);
      t0 = Clock::now();
      Spawn(args);
      for (const std::string& f : p.files) Flush(f + ".gz");
      gz.push_back(Seconds(Clock::now() - t0));
      gzSize = 0;
      // The .gz files are moved to a folder of their own because gzip -d writes beside its input
      // and would otherwise overwrite the package's files. It also removes what it has expanded,
      // so the folder is filled anew in every round.
      fs::remove_all(gzDir);
      fs::create_directories(gzDir);
      std::vector<std::string> back{"gzip", "-d", "-f", "--"};
      for (const std::string& f : p.files) {
        gzSize += fs::file_size(f + ".gz");
        const fs::path moved = gzDir / (fs::path(f).filename().string() + ".gz");
        fs::rename(f + ".gz", moved);
        back.push_back(moved.string());
      }

      fs::remove_all(out);
      fs::create_directories(out);
      exchange::TCompress x;
      x.SetTargetPath(out.string());
      t0 = Clock::now();
      {
        // The inner scope closes the archive before the clock is read, so opening and closing it
        // both count.
        platform::FileStream in(archive.string());
        x.ExpandArchive(in);
      }
      expand.push_back(Seconds(Clock::now() - t0));

      t0 = Clock::now();
      Spawn(back);
      for (const std::string& f : p.files) Flush((gzDir / fs::path(f).filename()).string());
      gunzip.push_back(Seconds(Clock::now() - t0));
      packRatio.push_back(pack.back() / gz.back());
      expandRatio.push_back(expand.back() / gunzip.back());
    }
    // The coding alone, in memory, for the share of the time the disk takes.
    for (const std::string& f : p.files) {
      // This part runs once per file after the rounds, so encode and decode hold one time per file
      // and are summed below, where the other lists hold one per round.
      const std::string bytes = Slurp(f);
      MemSource src(bytes);
      MemSink coded;
      auto c0 = Clock::now();
      exchange::EncodeLh5(src, coded);
      encode.push_back(Seconds(Clock::now() - c0));
      const std::string packed = coded.data;
      MemSource back(packed);
      MemSink plain;
      c0 = Clock::now();
      exchange::DecodeLh5(back, static_cast<std::uint32_t>(packed.size()), plain, static_cast<std::uint32_t>(bytes.size()));
      decode.push_back(Seconds(Clock::now() - c0));
      // The whole text is compared, so a fast but wrong coder is reported as an error and not as a
      // result.
      if (plain.data != bytes) state.SkipWithError("LH5 did not round-trip");
    }
    state.SetIterationTime(Median(pack) + Median(expand));
  }
  double encodeAll = 0, decodeAll = 0;
  for (double e : encode) encodeAll += e;
  for (double d : decode) decodeAll += d;
  state.counters["input_bytes"] = static_cast<double>(p.bytes);
  // Two views of the same rounds. With pack times 1, 4, 6 and gzip times 1, 2, 6 the medians give
  // 4 / 2 = 2, while the ratios of the rounds are 1, 2, 1 with median 1. A wide gap between the
  // two counters points to uneven load.
  state.counters["pack_vs_gzip6"] = Median(pack) / Median(gz);
  state.counters["expand_vs_gzip_d"] = Median(expand) / Median(gunzip);
  state.counters["pack_round_ratio_median"] = Median(packRatio);
  state.counters["expand_round_ratio_median"] = Median(expandRatio);
  state.counters["encode_ms"] = 1000 * encodeAll;
  state.counters["decode_ms"] = 1000 * decodeAll;
  state.counters["pack_ms"] = 1000 * Median(pack);
  state.counters["gzip6_ms"] = 1000 * Median(gz);
  state.counters["expand_ms"] = 1000 * Median(expand);
  state.counters["gzip_d_ms"] = 1000 * Median(gunzip);
  // Both sizes are those of the last round; gzSize is set to 0 in each round and sums the three
  // .gz files.
  state.counters["size_vs_gzip6"] = static_cast<double>(archiveSize) / static_cast<double>(gzSize);
  state.counters["size_vs_input"] = static_cast<double>(archiveSize) / static_cast<double>(p.bytes);
}

// One iteration is enough because the function repeats the work itself. The manual time keeps gzip
// and the clearing of folders out of the reported time.
BENCHMARK(BM_PackAndExpandAgainstGzip)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  // With the error code, a folder that can't be removed does not throw or change the exit status.
  fs::remove_all(Files().dir, ec);
  return 0;
}
