// The form readers over 1,000 generated forms, each written both as binary (with its
// resource header) and as text: labels, buttons, edits, nested panels, list boxes and
// memos with their lines, status bars with panels, tree views with item data and images
// with a few kilobytes of picture data, at the sizes a designer's forms have. The baseline
// is the Delphi scanner in the same run over the text forms: the same bytes as the text
// scanner reads, and the same forms as the binary reader reads (binary data is no Pascal
// text, and the scanner stops at its first stray "#"). The ratios and each reader's
// throughput in MB/s are printed.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "BenchWords.h"
#include "platform/AtomicFile.h"
#include "scanning/DFMReader.h"
#include "scanning/DFMScanner.h"
#include "scanning/DelphiScanner.h"

namespace {

using namespace pd;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kForms = 1000;
// Each reader goes over the whole corpus this many times and the fastest pass counts.
constexpr int kRepeats = 3;

using pd::bench::Words;

// Four bytes, lowest first: 300 (0x12C) becomes 2C 01 00 00. The shift binds tighter than the
// mask, so the byte is moved down before it is cut out.
std::string U32(std::uint32_t v) {
  std::string s;
  for (int i = 0; i < 4; ++i) s += static_cast<char>(v >> (8 * i) & 0xFF);
  return s;
}
// One length byte, then the characters. The length has to fit that byte, so s must be shorter than
// 256 bytes; StringValue checks this before it calls here.
std::string Short(const std::string& s) { return static_cast<char>(s.size()) + s; }

// Writes one form as text and as a binary stream at once.
class FormWriter {
 public:
  std::string text, binary;

  // A nested object follows its parent's properties in the stream, so the parent's property list
  // is closed first. The object line is indented before the push, at the parent's depth.
  void Begin(const std::string& className, const std::string& name) {
    CloseProperties();
    text += Indent() + "object " + name + ": " + className + "\r\n";
    binary += Short(className) + Short(name);
    // False means that this object's property list is still open in the binary stream.
    open_.push_back(false);
  }
  // An object without children still has its property list open here, so it ends in two zero
  // bytes: one for the properties, one for the child list. With children the first zero was
  // already written by the first nested Begin.
  void End() {
    CloseProperties();
    // Popped before the line is written, so that "end" lines up with its "object".
    open_.pop_back();
    text += Indent() + "end\r\n";
    binary += '\0';
  }
  // The binary form picks the smallest type that holds the value: 114 is written as 02 72, while
  // 640 (0x280) needs two bytes and becomes 03 80 02. Values must fit 16 bits, as higher bits are
  // not written.
  void Int(const std::string& name, int v) {
    Line(name + " = " + std::to_string(v));
    binary += Short(name);
    if (v >= -128 && v < 128) {
      binary += '\x02';
      binary += static_cast<char>(v);
    } else {
      binary += '\x03';
      binary += static_cast<char>(v & 0xFF);
      binary += static_cast<char>(v >> 8 & 0xFF);
    }
  }
  // An identifier has its own type byte in the stream and no quotes in the text, which is what
  // sets it apart from a string.
  void Ident(const std::string& name, const std::string& id) {
    Line(name + " = " + id);
    binary += Short(name) + '\x07' + Short(id);
  }
  void Str(const std::string& name, const std::string& s) {
    if (s.size() > 64) {
      // The designer breaks long values over lines, the value on the line after the name.
      Line(name + " = ");
      // A value of 150 bytes gives pieces of 64, 64 and 22, the first two followed by " +". The
      // cut is made before quoting, so each piece is a complete literal and a doubled quote is
      // never split.
      for (std::size_t at = 0; at < s.size(); at += 64)
        text += Indent() + "  " + Quoted(s.substr(at, 64)) + (at + 64 < s.size() ? " +" : "") + "\r\n";
    } else {
      Line(name + " = " + Quoted(s));
    }
    // The binary stream takes the value whole, however the text was broken.
    binary += Short(name) + StringValue(s);
  }
  // The closing parenthesis is written with the last item, so the list must not be empty. In the
  // binary form the items follow one another without a count and a zero byte ends them.
  void Strings(const std::string& name, const std::vector<std::string>& items) {
    Line(name + " = (");
    binary += Short(name) + '\x01';
    for (std::size_t i = 0; i < items.size(); ++i) {
      text += Indent() + "  " + Quoted(items[i]) + (i + 1 == items.size() ? ")" : "") + "\r\n";
      binary += StringValue(items[i]);
    }
    binary += '\0';
  }
  // Needs at least one text, because ">" is attached to the last item's "end".
  void Panels(const std::string& name, const std::vector<std::string>& texts) {
    Line(name + " = <");
    binary += Short(name) + '\x0E';
    for (std::size_t i = 0; i < texts.size(); ++i) {
      text += Indent() + "  item\r\n" + Indent() + "    Text = " + Quoted(texts[i]) + "\r\n" + Indent() +
              "    Width = 120\r\n" + Indent() + "  end" + (i + 1 == texts.size() ? ">" : "") + "\r\n";
      // Each item is a small property list of its own: a start byte, Text, Width as a one-byte
      // 0x78 (the 120 of the text form), and a zero. The zero after the loop ends the collection.
      binary += '\x01' + Short("Text") + StringValue(texts[i]) + Short("Width") + "\x02\x78" + '\0';
    }
    binary += '\0';
  }
  // Text gets 32 bytes a line as 64 hex digits, with the brace on the last line; binary gets a
  // four-byte length and the raw bytes. The data must not be empty, or the brace would stay open.
  void Binary(const std::string& name, const std::string& data) {
    static const char digits[] = "0123456789ABCDEF";
    Line(name + " = {");
    for (std::size_t at = 0; at < data.size(); at += 32) {
      std::string hex;
      for (std::size_t i = at; i < std::min(data.size(), at + 32); ++i) {
        // Through unsigned char, because a negative char would give a negative index into digits.
        hex += digits[static_cast<unsigned char>(data[i]) >> 4];
        hex += digits[static_cast<unsigned char>(data[i]) & 15];
      }
      text += Indent() + "  " + hex + (at + 32 >= data.size() ? "}" : "") + "\r\n";
    }
    binary += Short(name) + '\x0A' + U32(static_cast<std::uint32_t>(data.size())) + data;
  }

 private:
  std::string Indent() const { return std::string(2 * open_.size(), ' '); }
  void Line(const std::string& s) { text += Indent() + s + "\r\n"; }
  // Ends the innermost object's property list once. It is called before a child begins and again
  // at End; the flag turns the later calls into no-ops, and the empty stack covers the outermost
  // object, which has no parent.
  void CloseProperties() {
    if (!open_.empty() && !open_.back()) {
      binary += '\0';
      open_.back() = true;
    }
  }
  // A quote is doubled, and a line break closes the literal, adds the character code and opens a
  // new one: a, CR, b becomes 'a'#13'b'.
  static std::string Quoted(const std::string& s) {
    std::string out = "'";
    for (const char c : s) {
      if (c == '\'') out += "''";
      else if (c == '\r') out += "'#13'";
      else if (c == '\n') out += "'#10'";
      else out += c;
    }
    return out + "'";
  }
  // Up to 255 bytes the length takes one byte. From 256 on another type byte announces a four-byte
  // length.
  static std::string StringValue(const std::string& s) {
    if (s.size() < 256) return '\x06' + Short(s);
    return '\x0C' + U32(static_cast<std::uint32_t>(s.size())) + s;
  }
  // One entry for each object begun and not yet ended, innermost last. Its size gives the
  // indentation; an entry is true once that object's property list is closed.
  std::vector<bool> open_;
};

// Starts with the number of roots, 3 to 6, and then lists the nodes depth first: a root that
// announces two children is followed directly by those two.
std::string TreeData(std::mt19937& rng) {
  const int roots = 3 + static_cast<int>(rng() % 4);
  std::string out = U32(static_cast<std::uint32_t>(roots));
  auto node = [&](const std::string& text, int children) {
    const std::string record = U32(0) + U32(0) + U32(~0u) + U32(~0u) + U32(0) + U32(children) + Short(text);
    // The size counts the record without its own four bytes: six numbers and a three-letter text
    // make 24 + 4 = 28.
    return U32(static_cast<std::uint32_t>(record.size())) + record;
  };
  for (int r = 0; r < roots; ++r) {
    out += node(Words(rng, 2), 2);
    for (int c = 0; c < 2; ++c) out += node(Words(rng, 3), 0);
  }
  return out;
}

// The random draws come in a fixed sequence from the shared generator, so adding or moving one
// changes the rest of this form and the forms after it. The index goes into the names alone.
void MakeForm(std::mt19937& rng, int index, FormWriter& w) {
  const std::string form = "TForm" + std::to_string(index);
  w.Begin(form, "Form" + std::to_string(index));
  w.Int("Left", 192);
  w.Int("Top", 114);
  w.Int("Width", 640);
  w.Int("Height", 480);
  w.Str("Caption", Words(rng, 3));
  w.Ident("Color", "clBtnFace");
  w.Str("Font.Name", "MS Sans Serif");
  w.Ident("Position", "poScreenCenter");
  const int panels = 3 + static_cast<int>(rng() % 4);
  // Runs on across the panels, so control names stay unique within the form.
  int n = 0;
  for (int p = 0; p < panels; ++p) {
    w.Begin("TPanel", "Panel" + std::to_string(p));
    w.Int("Left", 8);
    // Tops are 8, 68, 128 and so on; with a height of 56 that leaves 4 pixels between panels.
    w.Int("Top", 8 + 60 * p);
    w.Int("Width", 600);
    w.Int("Height", 56);
    w.Str("Caption", "");
    w.Ident("BevelOuter", "bvNone");
    for (int c = 0; c < 6; ++c, ++n) {
      switch (rng() % 5) {
        case 0:
          w.Begin("TLabel", "Label" + std::to_string(n));
          w.Int("Left", 8 * c);
          w.Int("Top", 4);
          w.Str("Caption", Words(rng, 2) + ":");
          w.Ident("FocusControl", "Edit" + std::to_string(n));
          break;
        case 1:
          w.Begin("TButton", "Button" + std::to_string(n));
          w.Int("Left", 400 + 8 * c);
          w.Int("Top", 24);
          w.Int("Width", 75);
          w.Str("Caption", "&" + Words(rng, 1));
          // Between 6 and 25 words, so that hints can pass the 64 bytes at which Str breaks the
          // text form over lines.
          w.Str("Hint", Words(rng, 6 + static_cast<int>(rng() % 20)));
          w.Int("TabOrder", c);
          break;
        case 2:
          w.Begin("TEdit", "Edit" + std::to_string(n));
          w.Int("Left", 8 * c);
          w.Int("Top", 24);
          w.Str("Text", "");
          w.Int("TabOrder", c);
          break;
        case 3:
          w.Begin("TListBox", "ListBox" + std::to_string(n));
          w.Int("Left", 8 * c);
          w.Int("ItemHeight", 13);
          {
            // The block keeps the vector local to this case; without it the jump to default would
            // cross its initialization, which C++ rejects.
            std::vector<std::string> items;
            for (int i = 0; i < 8; ++i) items.push_back(Words(rng, 2));
            w.Strings("Items.Strings", items);
          }
          break;
        default:
          w.Begin("TMemo", "Memo" + std::to_string(n));
          w.Int("Left", 8 * c);
          w.Ident("ScrollBars", "ssVertical");
          {
            std::vector<std::string> lines;
            for (int i = 0; i < 5; ++i) lines.push_back(Words(rng, 8));
            w.Strings("Lines.Strings", lines);
          }
          break;
      }
      w.End();
    }
    w.End();
  }
  w.Begin("TTreeView", "TreeView1");
  w.Int("Left", 8);
  w.Binary("Items.Data", TreeData(rng));
  w.End();
  w.Begin("TImage", "Image1");
  // Between 2048 and 6143 bytes, then filled with random bytes, so the binary reader has to go by
  // the length and cannot rely on any byte value.
  std::string picture(2048 + rng() % 4096, '\0');
  for (char& c : picture) c = static_cast<char>(rng());
  w.Binary("Picture.Data", picture);
  w.End();
  w.Begin("TStatusBar", "StatusBar1");
  w.Panels("Panels", {Words(rng, 1), Words(rng, 2), Words(rng, 3)});
  w.End();
  w.End();
}

// The two file lists run in parallel: the same index is the same form in both notations. The byte
// totals are sizes in memory at writing and feed the throughput figures.
struct Corpus {
  fs::path dir;
  std::vector<std::string> textFiles, binaryFiles;
  std::size_t textBytes = 0, binaryBytes = 0;
};

const Corpus& TheCorpus() {
  // Built on the first call and kept until the process ends. The object is never freed; main
  // removes the files.
  static const Corpus* c = [] {
    auto* out = new Corpus;
    // The process id keeps two runs at the same time out of each other's directory.
    out->dir = fs::temp_directory_path() / ("pd_bench_forms_" + std::to_string(::getpid()));
    fs::create_directories(out->dir);
    // A fixed seed, so runs of the same code measure the same random sequence.
    std::mt19937 rng(11);
    for (int i = 0; i < kForms; ++i) {
      FormWriter w;
      MakeForm(rng, i, w);
      const std::string stream = "TPF0" + w.binary;
      // The explicit lengths are needed because the first literal contains a zero byte, at which a
      // plain C string would end. The 32-bit size covers the stream together with its "TPF0"
      // signature.
      const std::string binary = std::string("\xFF\x0A\x00", 3) + "TFORM" + std::to_string(i) + '\0' +
                                 std::string("\x30\x10", 2) + U32(static_cast<std::uint32_t>(stream.size())) + stream;
      const std::string textFile = (out->dir / ("Text" + std::to_string(i) + ".dfm")).string();
      const std::string binaryFile = (out->dir / ("Binary" + std::to_string(i) + ".dfm")).string();
      platform::WriteFileAtomic(textFile, w.text);
      platform::WriteFileAtomic(binaryFile, binary);
      out->textFiles.push_back(textFile);
      out->binaryFiles.push_back(binaryFile);
      out->textBytes += w.text.size();
      out->binaryBytes += binary.size();
    }
    return out;
  }();
  return *c;
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Returns the fastest pass in seconds. The count is reset at the start of each pass, so the caller
// gets the strings of one pass and not the sum of three.
template <class ReadOne>
double Best(const std::vector<std::string>& files, std::size_t& strings, ReadOne readOne) {
  double best = 1e9;
  for (int r = 0; r < kRepeats; ++r) {
    strings = 0;
    const auto t0 = Clock::now();
    for (const auto& f : files) readOne(f, strings);
    best = std::min(best, Seconds(Clock::now() - t0));
  }
  return best;
}

// The handler keeps a reference to the count, so the count must outlive the reader it is given to.
TFormStringEvent Counter(std::size_t& strings) {
  return [&strings](const AnsiString&, const std::string&, const AnsiString&, const AnsiString&, const AnsiString&,
                    const AnsiString&) { ++strings; };
}

// The file name, options and handler are set before Open, and Scan then delivers the strings to
// the handler. A new scanner per file puts its construction into the measured time.
void DelphiScan(const std::string& file, std::size_t& strings) {
  TDelphiScanner scanner;
  scanner.SetFileName(file);
  scanner.SetAllButTagged(true);
  scanner.SetOnString([&](TCustomScanner&, const AnsiString&, const std::string&) { ++strings; });
  scanner.Open();
  scanner.Scan();
}

// Times are seconds for one pass over the corpus. The byte counts differ for the binary run, since
// the Delphi scanner is fed the text files in both cases.
struct Result {
  double form = 0, delphi = 0;
  std::size_t bytes = 0, delphiBytes = 0, strings = 0;
};
// Empty until the benchmark has run, so that main can tell which ones were filtered out.
std::optional<Result> g_binary, g_text;

void Measure(benchmark::State& state, bool binary, std::optional<Result>& out) {
  // Fetched before the timing starts, so generating the forms is not measured.
  const Corpus& c = TheCorpus();
  const auto& files = binary ? c.binaryFiles : c.textFiles;
  Result r;
  r.bytes = binary ? c.binaryBytes : c.textBytes;
  r.delphiBytes = c.textBytes;
  for (auto _ : state) {
    r.form = Best(files, r.strings, [binary](const std::string& f, std::size_t& strings) {
      if (binary) {
        TDFMReader reader(f);
        reader.SetOnFormString(Counter(strings));
        reader.ReadForm();
      } else {
        TDFMScanner scanner(f);
        scanner.SetOnFormString(Counter(strings));
        scanner.ScanForm();
      }
    });
    std::size_t delphiStrings = 0;
    r.delphi = Best(c.textFiles, delphiStrings, DelphiScan);
    // The baseline's time is left out of the reported iteration and appears in the counters alone.
    state.SetIterationTime(r.form);
  }
  state.counters["form_ms"] = r.form * 1000;
  state.counters["delphi_ms"] = r.delphi * 1000;
  state.counters["MB_per_s"] = static_cast<double>(r.bytes) / 1e6 / r.form;
  state.counters["delphi_MB_per_s"] = static_cast<double>(r.delphiBytes) / 1e6 / r.delphi;
  // Throughput against throughput: above 1 the form reader handles more bytes per second than the
  // Delphi scanner.
  state.counters["ratio"] = state.counters["MB_per_s"] / state.counters["delphi_MB_per_s"];
  state.counters["strings"] = static_cast<double>(r.strings);
  out = r;
}

void BM_BinaryForms(benchmark::State& state) { Measure(state, true, g_binary); }
void BM_TextForms(benchmark::State& state) { Measure(state, false, g_text); }

// One iteration is enough, because Best already repeats the pass and keeps the minimum.
BENCHMARK(BM_BinaryForms)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextForms)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void Print(const char* name, const std::optional<Result>& r) {
  if (!r) return;
  const double mb = static_cast<double>(r->bytes) / 1e6, delphiMb = static_cast<double>(r->delphiBytes) / 1e6;
  // The time ratio printed below divides the totals; both passes cover the same number of forms,
  // so it equals the ratio per form.
  const double speed = mb / r->form, delphiSpeed = delphiMb / r->delphi;
  std::printf("%s: %.1f MB in %.0f ms, %.0f MB/s (%zu strings); Delphi scanner on the text forms %.0f MB/s;"
              " throughput ratio %.2fx, time per form ratio %.2fx\n",
              name, mb, r->form * 1000, speed, r->strings, delphiSpeed, speed / delphiSpeed, r->form / r->delphi);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  if (g_binary || g_text) std::printf("corpus: %d forms, each as binary and as text\n", kForms);
  Print("binary forms (TDFMReader)", g_binary);
  Print("text forms (TDFMScanner)", g_text);
  benchmark::Shutdown();
  // Asked only after a benchmark ran: otherwise TheCorpus() would generate the whole corpus just
  // to have it deleted.
  if (g_binary || g_text) {
    // With an error code the removal does not throw, so a failed cleanup leaves the exit status
    // alone.
    std::error_code ec;
    fs::remove_all(TheCorpus().dir, ec);
  }
  return 0;
}
