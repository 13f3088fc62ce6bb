#include "exchange/Codecs.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <numeric>
#include <queue>
#include <vector>

#include "model/Translate.h"

namespace pd::exchange {

ELZHBadDecodeTable::ELZHBadDecodeTable() : ECompressError(TranslateText("Bad decode table in archive!")) {}
EDamagedData::EDamagedData()
    : ECompressError(TranslateText("Damaged data in archive: it does not match the size of the file")) {}
EUnableToCompress::EUnableToCompress()
    : ECompressError(TranslateText("Could not compress data, will store instead")) {}

namespace {

constexpr std::size_t kBuffer = 8192;
// Bytes a decoder may read past the stored data (as zero bits) before the data counts as cut.
constexpr std::uint64_t kPadding = 4;

// ---------------------------------------------------------------------------------------------
// Buffered output and input.

class Writer {
 public:
  explicit Writer(ByteSink& sink) : sink_(sink) { buf_.reserve(kBuffer); }
  void Put(std::uint8_t b) {
    buf_.push_back(b);
    if (buf_.size() == kBuffer) Flush();
  }
  void Flush() {
    if (!buf_.empty()) sink_.Write(buf_.data(), buf_.size());
    buf_.clear();
  }

 private:
  ByteSink& sink_;
  std::vector<std::uint8_t> buf_;
};

class BitWriter {
 public:
  explicit BitWriter(ByteSink& sink) : out_(sink) {}
  // n up to 24 bits, most significant first.
  void Put(int n, std::uint32_t v) {
    if (n == 0) return;
    acc_ = (acc_ << n) | (v & ((1u << n) - 1));
    bits_ += n;
    while (bits_ >= 8) {
      bits_ -= 8;
      out_.Put(static_cast<std::uint8_t>(acc_ >> bits_));
    }
  }
  // The last byte is padded with zero bits.
  void Finish() {
    if (bits_ > 0) Put(8 - bits_, 0);
    out_.Flush();
  }

 private:
  Writer out_;
  std::uint64_t acc_ = 0;
  int bits_ = 0;
};

// Reads at most `limit` bytes of the source; past them it gives zero bytes and counts them.
class Reader {
 public:
  Reader(ByteSource& src, std::uint64_t limit) : src_(src), left_(limit) {}
  bool Next(std::uint8_t& b) {
    if (pos_ == len_ && !Refill()) return false;
    b = buf_[pos_++];
    return true;
  }
  bool AtEnd() {
    return pos_ == len_ && !Refill();
  }

 private:
  bool Refill() {
    if (left_ == 0) return false;
    std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(left_, kBuffer));
    std::size_t got = src_.Read(buf_.data(), want);
    if (got == 0) {
      left_ = 0;
      return false;
    }
    left_ -= got;
    pos_ = 0;
    len_ = got;
    return true;
  }
  ByteSource& src_;
  std::uint64_t left_;
  std::array<std::uint8_t, kBuffer> buf_{};
  std::size_t pos_ = 0, len_ = 0;
};

class BitReader {
 public:
  BitReader(ByteSource& src, std::uint64_t limit) : in_(src, limit) {}
  std::uint32_t Peek(int n) {
    Need(n);
    return n == 0 ? 0 : static_cast<std::uint32_t>(acc_ >> (bits_ - n)) & ((1u << n) - 1);
  }
  void Skip(int n) {
    Need(n);
    bits_ -= n;
    consumed_ += static_cast<std::uint64_t>(n);
    if (consumed_ > (real_ + kPadding) * 8) throw EDamagedData();
  }
  std::uint32_t Get(int n) {
    std::uint32_t v = Peek(n);
    Skip(n);
    return v;
  }

 private:
  // Fills the accumulator whole once it runs short, so most look-ups find their bits.
  void Need(int n) {
    if (bits_ >= n) return;
    while (bits_ <= 56) {
      std::uint8_t b = 0;
      if (in_.Next(b))
        ++real_;
      else
        b = 0;  // a missing byte reads as zero bits
      acc_ = (acc_ << 8) | b;
      bits_ += 8;
    }
  }
  Reader in_;
  std::uint64_t acc_ = 0;
  int bits_ = 0;
  std::uint64_t real_ = 0;
  std::uint64_t consumed_ = 0;
};

// The window of a decoder: output bytes stay in a ring for copies and go to the sink half
// a ring at a time.
class OutWindow {
 public:
  OutWindow(ByteSink& sink, std::size_t size, std::size_t spaces, std::uint32_t total)
      : sink_(sink), win_(size, 0), mask_(size - 1), half_(size / 2), left_(total) {
    std::fill(win_.begin(), win_.begin() + static_cast<std::ptrdiff_t>(spaces), ' ');
    pos_ = spaces;
    flushed_ = spaces;
  }
  std::uint32_t Left() const { return left_; }
  void Put(std::uint8_t b) {
    win_[pos_ & mask_] = b;
    ++pos_;
    --left_;
    if ((pos_ & (half_ - 1)) == 0) Flush();
  }
  // A copy that would run past the file's size is damage.
  void Copy(std::size_t distance, std::size_t length) {
    if (length > left_) throw EDamagedData();
    left_ -= static_cast<std::uint32_t>(length);
    std::size_t from = pos_ - distance;
    while (length > 0) {
      // Up to the next half of the ring; byte by byte, as a copy may overlap itself.
      const std::size_t n = std::min(length, half_ - (pos_ & (half_ - 1)));
      for (std::size_t k = 0; k < n; ++k) win_[(pos_ + k) & mask_] = win_[(from + k) & mask_];
      pos_ += n;
      from += n;
      length -= n;
      if ((pos_ & (half_ - 1)) == 0) Flush();
    }
  }
  void Finish() { Flush(); }

 private:
  void Flush() {
    // The bytes since the last flush lie in one half of the ring, or end at its top.
    while (flushed_ < pos_) {
      std::size_t at = flushed_ & mask_;
      std::size_t n = std::min(pos_ - flushed_, win_.size() - at);
      sink_.Write(win_.data() + at, n);
      flushed_ += n;
    }
  }
  ByteSink& sink_;
  std::vector<std::uint8_t> win_;
  std::size_t mask_, half_;
  std::size_t pos_, flushed_;
  std::uint32_t left_;
};

// ---------------------------------------------------------------------------------------------
// Finds matches in a sliding window over the source; positions count from the start of a
// prefix of spaces that both sides assume before the data.

class MatchFinder {
 public:
  MatchFinder(ByteSource& src, std::size_t window, std::size_t maxLen, std::size_t prefix, int chain,
              std::size_t nice = SIZE_MAX)
      : src_(src), window_(window), maxLen_(maxLen), nice_(nice), chain_(chain), prev_(window, -1), head_(kHash, -1), head3_(kHash3, -1) {
    buf_.assign(prefix, ' ');
    buf_.resize(prefix + 4 * window + 2 * maxLen);
    end_ = prefix;
    pos_ = static_cast<std::int64_t>(prefix);
    Fill();
    for (std::size_t i = 0; i < prefix; ++i) Insert(static_cast<std::int64_t>(i));
  }
  // Bytes from the current position to the end of what the source gave.
  std::size_t Avail() {
    Fill();
    return static_cast<std::size_t>(base_ + static_cast<std::int64_t>(end_) - pos_);
  }
  std::int64_t Pos() const { return pos_; }
  std::uint8_t At(std::int64_t p) const { return buf_[static_cast<std::size_t>(p - base_)]; }
  void Advance() { ++pos_; }

  struct Match {
    std::size_t length = 0;
    std::size_t distance = 0;
  };
  // Longest match at the current position (nearest among equal ones); call before Insert.
  Match Find() {
    Match best;
    std::size_t avail = Avail();
    std::size_t limit = std::min(maxLen_, avail);
    if (limit < 3) return best;
    const std::uint8_t* cur = &buf_[static_cast<std::size_t>(pos_ - base_)];
    // Four bytes pick the candidates of the chain; the nearest three-byte match comes from
    // a table of its own.
    std::int64_t cand = limit >= 4 ? head_[Hash(cur)] : -1;
    int chain = chain_;
    while (cand >= 0 && pos_ - cand <= static_cast<std::int64_t>(window_) && cand >= base_ && chain-- > 0) {
      const std::uint8_t* c = &buf_[static_cast<std::size_t>(cand - base_)];
      if (c[best.length] == cur[best.length] || best.length == 0) {
        std::size_t n = MatchLength(c, cur, limit);
        if (n > best.length) {
          best.length = n;
          best.distance = static_cast<std::size_t>(pos_ - cand);
          if (n == limit || n >= nice_) break;
        }
      }
      std::int64_t next = prev_[static_cast<std::size_t>(cand) & (window_ - 1)];
      if (next >= cand) break;
      cand = next;
    }
    if (best.length < 4) {
      cand = head3_[Hash3(cur)];
      if (cand >= base_ && cand < pos_ && pos_ - cand <= static_cast<std::int64_t>(window_)) {
        const std::size_t n = MatchLength(&buf_[static_cast<std::size_t>(cand - base_)], cur, limit);
        const std::size_t d = static_cast<std::size_t>(pos_ - cand);
        if (n >= 3 && (n > best.length || (n == best.length && d < best.distance))) best = {n, d};
      }
    }
    if (best.length < 3) best.length = 0;
    return best;
  }
  // Bytes equal at the start of a and b, at most limit; eight at a time. The buffer holds
  // maxLen bytes past any position searched, so reading a word past limit stays inside it.
  static std::size_t MatchLength(const std::uint8_t* a, const std::uint8_t* b, std::size_t limit) {
    std::size_t n = 0;
    while (std::endian::native == std::endian::little && n + 8 <= limit) {
      std::uint64_t x, y;
      std::memcpy(&x, a + n, 8);
      std::memcpy(&y, b + n, 8);
      if (x != y) return n + static_cast<std::size_t>(__builtin_ctzll(x ^ y) >> 3);
      n += 8;
    }
    while (n < limit && a[n] == b[n]) ++n;
    return n;
  }
  // Enters the position into the tables (as far as the bytes after it are there).
  void Insert(std::int64_t p) {
    const std::int64_t end = base_ + static_cast<std::int64_t>(end_);
    if (p + 2 >= end) return;
    const std::uint8_t* at = &buf_[static_cast<std::size_t>(p - base_)];
    head3_[Hash3(at)] = p;
    if (p + 3 >= end) return;
    std::size_t h = Hash(at);
    prev_[static_cast<std::size_t>(p) & (window_ - 1)] = head_[h];
    head_[h] = p;
  }

 private:
  static constexpr std::size_t kHash = 1 << 13;
  static constexpr std::size_t kHash3 = 1 << 12;
  // Multiplicative, so that every byte spreads (UTF-16 text has a zero in every other).
  static std::size_t Hash(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return (v * 2654435761u) >> (32 - 13);
  }
  static std::size_t Hash3(const std::uint8_t* p) {
    const std::uint32_t v = static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                            static_cast<std::uint32_t>(p[2]) << 16;
    return (v * 2654435761u) >> (32 - 12);
  }
  void Fill() {
    if (eof_) return;
    if (base_ + static_cast<std::int64_t>(end_) - pos_ >= static_cast<std::int64_t>(maxLen_ + 3)) return;
    // Keep one window (and one byte for the lazy step) behind the position.
    std::int64_t keep = pos_ - static_cast<std::int64_t>(window_) - 2;
    if (keep > base_) {
      std::size_t shift = static_cast<std::size_t>(keep - base_);
      std::memmove(buf_.data(), buf_.data() + shift, end_ - shift);
      end_ -= shift;
      base_ = keep;
    }
    while (end_ < buf_.size() && !eof_) {
      std::size_t got = src_.Read(buf_.data() + end_, buf_.size() - end_);
      if (got == 0) eof_ = true;
      end_ += got;
    }
  }

  ByteSource& src_;
  std::size_t window_, maxLen_, nice_;
  int chain_;
  std::vector<std::uint8_t> buf_;
  std::int64_t base_ = 0;  // position of buf_[0]
  std::size_t end_ = 0;    // bytes valid in buf_
  std::int64_t pos_ = 0;
  bool eof_ = false;
  std::vector<std::int64_t> prev_, head_, head3_;
};

// ---------------------------------------------------------------------------------------------
// Static Huffman codes of at most 16 bits.

constexpr int kMaxCodeLen = 16;

// Code lengths for the frequencies; symbols of frequency 0 get length 0. Needs two or more
// used symbols.
void MakeLengths(const std::uint32_t* freq, int n, std::uint8_t* len) {
  std::fill(len, len + n, 0);
  struct Node {
    std::uint64_t weight;
    int left, right;
  };
  std::vector<Node> nodes;
  using Item = std::pair<std::uint64_t, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<>> heap;
  for (int i = 0; i < n; ++i) {
    if (freq[i] == 0) continue;
    nodes.push_back({freq[i], -1, i});
    heap.push({freq[i], static_cast<int>(nodes.size()) - 1});
  }
  int used = static_cast<int>(nodes.size());
  while (heap.size() > 1) {
    Item a = heap.top();
    heap.pop();
    Item b = heap.top();
    heap.pop();
    nodes.push_back({a.first + b.first, a.second, b.second});
    heap.push({a.first + b.first, static_cast<int>(nodes.size()) - 1});
  }
  // Depth of each leaf, clamped to the longest length.
  std::array<int, kMaxCodeLen + 1> count{};
  std::vector<std::pair<int, int>> stack{{static_cast<int>(nodes.size()) - 1, 0}};
  while (!stack.empty()) {
    auto [node, depth] = stack.back();
    stack.pop_back();
    if (nodes[node].left < 0) {
      ++count[std::min(depth, kMaxCodeLen)];
    } else {
      stack.push_back({nodes[node].left, depth + 1});
      stack.push_back({nodes[node].right, depth + 1});
    }
  }
  // Clamping made the code oversubscribed: push leaves down until it is complete again.
  std::uint64_t cum = 0;
  for (int i = 1; i <= kMaxCodeLen; ++i) cum += static_cast<std::uint64_t>(count[i]) << (kMaxCodeLen - i);
  while (cum > (1u << kMaxCodeLen)) {
    --count[kMaxCodeLen];
    for (int i = kMaxCodeLen - 1; i > 0; --i) {
      if (count[i] != 0) {
        --count[i];
        count[i + 1] += 2;
        break;
      }
    }
    --cum;
  }
  // The rarest symbols get the longest codes.
  std::vector<int> order;
  for (int i = 0; i < used; ++i) order.push_back(nodes[i].right);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return freq[a] < freq[b]; });
  std::size_t k = 0;
  for (int l = kMaxCodeLen; l > 0; --l)
    for (int c = 0; c < count[l]; ++c) len[order[k++]] = static_cast<std::uint8_t>(l);
}

// Canonical codes: shorter first, ascending symbols within one length.
void MakeCodes(const std::uint8_t* len, int n, std::uint16_t* code) {
  std::array<std::uint32_t, kMaxCodeLen + 2> count{}, next{};
  for (int i = 0; i < n; ++i) ++count[len[i]];
  count[0] = 0;
  std::uint32_t c = 0;
  for (int l = 1; l <= kMaxCodeLen; ++l) {
    c = (c + count[l - 1]) << 1;
    next[l] = c;
  }
  for (int i = 0; i < n; ++i)
    if (len[i]) code[i] = static_cast<std::uint16_t>(next[len[i]]++);
}

class HuffDecoder {
 public:
  // Lengths must form a complete code; ELZHBadDecodeTable otherwise.
  void Build(const std::uint8_t* len, int n) {
    single_ = -1;
    std::array<std::uint32_t, kMaxCodeLen + 1> count{};
    for (int i = 0; i < n; ++i) {
      if (len[i] > kMaxCodeLen) throw ELZHBadDecodeTable();
      ++count[len[i]];
    }
    count[0] = 0;
    std::uint64_t kraft = 0;
    for (int l = 1; l <= kMaxCodeLen; ++l) kraft += static_cast<std::uint64_t>(count[l]) << (kMaxCodeLen - l);
    if (kraft != (1u << kMaxCodeLen)) throw ELZHBadDecodeTable();
    std::uint32_t code = 0, index = 0;
    for (int l = 1; l <= kMaxCodeLen; ++l) {
      code = (code + (l > 1 ? count[l - 1] : 0)) << (l > 1 ? 1 : 0);
      first_[l] = code;
      offset_[l] = index;
      count_[l] = count[l];
      index += count[l];
    }
    // first_[1] must start at 0; recomputed plainly for clarity.
    code = 0;
    for (int l = 1; l <= kMaxCodeLen; ++l) {
      first_[l] = code;
      code = (code + count[l]) << 1;
    }
    sorted_.clear();
    for (int l = 1; l <= kMaxCodeLen; ++l)
      for (int i = 0; i < n; ++i)
        if (len[i] == l) sorted_.push_back(static_cast<std::uint16_t>(i));
    // Fast table for codes of up to kFast bits.
    fast_.assign(1u << kFast, 0xFFFF);
    fastLen_.assign(1u << kFast, 0);
    for (int l = 1; l <= kFast; ++l) {
      for (std::uint32_t j = 0; j < count_[l]; ++j) {
        std::uint32_t c = first_[l] + j;
        std::uint32_t lo = c << (kFast - l), hi = (c + 1) << (kFast - l);
        for (std::uint32_t e = lo; e < hi; ++e) {
          fast_[e] = sorted_[offset_[l] + j];
          fastLen_[e] = static_cast<std::uint8_t>(l);
        }
      }
    }
  }
  void Single(int symbol) { single_ = symbol; }
  int Decode(BitReader& in) {
    if (single_ >= 0) return single_;
    std::uint32_t peek = in.Peek(kMaxCodeLen);
    std::uint32_t top = peek >> (kMaxCodeLen - kFast);
    if (fastLen_[top]) {
      in.Skip(fastLen_[top]);
      return fast_[top];
    }
    for (int l = kFast + 1; l <= kMaxCodeLen; ++l) {
      std::uint32_t c = peek >> (kMaxCodeLen - l);
      if (c - first_[l] < count_[l]) {
        in.Skip(l);
        return sorted_[offset_[l] + (c - first_[l])];
      }
    }
    throw ELZHBadDecodeTable();  // unreachable for a complete code
  }

 private:
  static constexpr int kFast = 12;
  int single_ = -1;
  std::array<std::uint32_t, kMaxCodeLen + 1> first_{}, offset_{}, count_{};
  std::vector<std::uint16_t> sorted_;
  std::vector<std::uint16_t> fast_;
  std::vector<std::uint8_t> fastLen_;
};

// ---------------------------------------------------------------------------------------------
// LH5: LZ77 over an 8 KB window with static Huffman blocks.

constexpr int kLh5NC = 510;  // 256 literals + lengths 3..256
constexpr int kLh5NT = 19;
constexpr int kLh5NP = 14;
constexpr int kLh5Window = 8192;
constexpr int kLh5MaxMatch = 256;
constexpr std::size_t kLh5BlockCodes = 16 * 1024 - 256;

int BitLength(std::uint32_t v) {
  int n = 0;
  while (v) {
    ++n;
    v >>= 1;
  }
  return n;
}

class Lh5Encoder {
 public:
  explicit Lh5Encoder(ByteSink& sink) : bits_(sink) {}

  void Literal(std::uint8_t c) { Add(c, 0); }
  void Match(std::size_t length, std::size_t distance) {
    Add(static_cast<std::uint16_t>(length + 253), static_cast<std::uint16_t>(distance - 1));
  }
  void Finish() {
    if (!codes_.empty()) SendBlock();
    bits_.Finish();
  }

 private:
  void Add(std::uint16_t c, std::uint16_t p) {
    codes_.push_back(c);
    if (c >= 256) positions_.push_back(p);
    if (codes_.size() >= kLh5BlockCodes) SendBlock();
  }

  // A table sent in the pt form: 3 bits a length, 7 and more as a run of ones.
  void WritePtLen(const std::uint8_t* len, int n, int nbit, int special) {
    while (n > 0 && len[n - 1] == 0) --n;
    bits_.Put(nbit, static_cast<std::uint32_t>(n));
    int i = 0;
    while (i < n) {
      int k = len[i++];
      if (k <= 6)
        bits_.Put(3, static_cast<std::uint32_t>(k));
      else
        bits_.Put(k - 3, (1u << (k - 3)) - 2);
      if (i == special) {
        while (i < 6 && len[i] == 0) ++i;
        bits_.Put(2, static_cast<std::uint32_t>((i - 3) & 3));
      }
    }
  }

  // The code lengths of the literal table as the symbols of the pt table: 0 one zero, 1 a
  // run of 3..18 zeros, 2 a run of 20 and more, k + 2 the length k.
  template <typename F>
  void WalkCLen(F&& emit) {
    int n = kLh5NC;
    while (n > 0 && cLen_[n - 1] == 0) --n;
    int i = 0;
    while (i < n) {
      int k = cLen_[i++];
      if (k == 0) {
        int count = 1;
        while (i < n && cLen_[i] == 0) {
          ++i;
          ++count;
        }
        if (count <= 2) {
          for (int j = 0; j < count; ++j) emit(0, 0, 0);
        } else if (count <= 18) {
          emit(1, 4, count - 3);
        } else if (count == 19) {
          emit(0, 0, 0);
          emit(1, 4, 15);
        } else {
          emit(2, 9, count - 20);
        }
      } else {
        emit(k + 2, 0, 0);
      }
    }
  }

  void SendBlock() {
    std::array<std::uint32_t, kLh5NC> cFreq{};
    std::array<std::uint32_t, kLh5NP> pFreq{};
    for (std::uint16_t c : codes_) ++cFreq[c];
    for (std::uint16_t p : positions_) ++pFreq[BitLength(p)];
    bits_.Put(16, static_cast<std::uint32_t>(codes_.size()));

    int cUsed = 0, cLast = 0;
    for (int i = 0; i < kLh5NC; ++i)
      if (cFreq[i]) ++cUsed, cLast = i;
    cLen_.fill(0);
    std::array<std::uint16_t, kLh5NC> cCode{};
    if (cUsed >= 2) {
      MakeLengths(cFreq.data(), kLh5NC, cLen_.data());
      MakeCodes(cLen_.data(), kLh5NC, cCode.data());
      std::array<std::uint32_t, kLh5NT> tFreq{};
      WalkCLen([&](int sym, int, int) { ++tFreq[sym]; });
      std::array<std::uint8_t, kLh5NT> tLen{};
      std::array<std::uint16_t, kLh5NT> tCode{};
      int tUsed = 0, tLast = 0;
      for (int i = 0; i < kLh5NT; ++i)
        if (tFreq[i]) ++tUsed, tLast = i;
      if (tUsed >= 2) {
        MakeLengths(tFreq.data(), kLh5NT, tLen.data());
        MakeCodes(tLen.data(), kLh5NT, tCode.data());
        WritePtLen(tLen.data(), kLh5NT, 5, 3);
      } else {
        bits_.Put(5, 0);
        bits_.Put(5, static_cast<std::uint32_t>(tLast));
      }
      int n = kLh5NC;
      while (n > 0 && cLen_[n - 1] == 0) --n;
      bits_.Put(9, static_cast<std::uint32_t>(n));
      WalkCLen([&](int sym, int extraBits, int extra) {
        bits_.Put(tLen[sym], tCode[sym]);
        bits_.Put(extraBits, static_cast<std::uint32_t>(extra));
      });
    } else {
      bits_.Put(5, 0);
      bits_.Put(5, 0);
      bits_.Put(9, 0);
      bits_.Put(9, static_cast<std::uint32_t>(cLast));
    }

    std::array<std::uint8_t, kLh5NP>& pLen = pLen_;
    pLen.fill(0);
    std::array<std::uint16_t, kLh5NP> pCode{};
    int pUsed = 0, pLast = 0;
    for (int i = 0; i < kLh5NP; ++i)
      if (pFreq[i]) ++pUsed, pLast = i;
    if (pUsed >= 2) {
      MakeLengths(pFreq.data(), kLh5NP, pLen.data());
      MakeCodes(pLen.data(), kLh5NP, pCode.data());
      WritePtLen(pLen.data(), kLh5NP, 4, -1);
    } else {
      bits_.Put(4, 0);
      bits_.Put(4, static_cast<std::uint32_t>(pLast));
    }

    std::size_t pi = 0;
    for (std::uint16_t c : codes_) {
      bits_.Put(cLen_[c], cCode[c]);
      if (c >= 256) {
        std::uint16_t p = positions_[pi++];
        int np = BitLength(p);
        bits_.Put(pLen[np], pCode[np]);
        if (np > 1) bits_.Put(np - 1, p & ((1u << (np - 1)) - 1));
      }
    }
    codes_.clear();
    positions_.clear();
  }

  BitWriter bits_;
  std::vector<std::uint16_t> codes_, positions_;
  std::array<std::uint8_t, kLh5NC> cLen_{};
  std::array<std::uint8_t, kLh5NP> pLen_{};

 public:
  // The code lengths of the last block sent (0: not used there, or no block yet).
  const std::array<std::uint8_t, kLh5NC>& LastCLen() const { return cLen_; }
  const std::array<std::uint8_t, kLh5NP>& LastPLen() const { return pLen_; }
};

void ReadPtLen(BitReader& in, int nmax, int nbit, int special, HuffDecoder& table) {
  int n = static_cast<int>(in.Get(nbit));
  if (n == 0) {
    int c = static_cast<int>(in.Get(nbit));
    if (c >= nmax) throw ELZHBadDecodeTable();
    table.Single(c);
    return;
  }
  if (n > nmax) throw ELZHBadDecodeTable();
  std::array<std::uint8_t, kLh5NT> len{};
  int i = 0;
  while (i < n) {
    int c = static_cast<int>(in.Get(3));
    if (c == 7) {
      while (in.Get(1) == 1) {
        if (++c > kMaxCodeLen) throw ELZHBadDecodeTable();
      }
    }
    len[i++] = static_cast<std::uint8_t>(c);
    if (i == special) {
      int zeros = static_cast<int>(in.Get(2));
      if (i + zeros > n) throw ELZHBadDecodeTable();
      while (zeros-- > 0) len[i++] = 0;
    }
  }
  table.Build(len.data(), nmax);
}

void ReadCLen(BitReader& in, HuffDecoder& pt, HuffDecoder& table) {
  int n = static_cast<int>(in.Get(9));
  if (n == 0) {
    int c = static_cast<int>(in.Get(9));
    if (c >= kLh5NC) throw ELZHBadDecodeTable();
    table.Single(c);
    return;
  }
  if (n > kLh5NC) throw ELZHBadDecodeTable();
  std::array<std::uint8_t, kLh5NC> len{};
  int i = 0;
  while (i < n) {
    int c = pt.Decode(in);
    if (c <= 2) {
      int run = c == 0 ? 1 : c == 1 ? static_cast<int>(in.Get(4)) + 3 : static_cast<int>(in.Get(9)) + 20;
      if (i + run > n) throw ELZHBadDecodeTable();
      i += run;
    } else {
      len[i++] = static_cast<std::uint8_t>(c - 2);
    }
  }
  table.Build(len.data(), kLh5NC);
}

// ---------------------------------------------------------------------------------------------
// LZH: LZSS over a 4 KB window with an adaptive Huffman code.

constexpr int kLzhN = 4096;
constexpr int kLzhF = 60;
constexpr int kLzhThreshold = 2;
constexpr int kLzhNChar = 256 - kLzhThreshold + kLzhF;  // 314
constexpr int kLzhT = kLzhNChar * 2 - 1;                // 627
constexpr int kLzhR = kLzhT - 1;
constexpr unsigned kLzhMaxFreq = 0x8000;

class AdaptiveTree {
 public:
  AdaptiveTree() {
    for (int i = 0; i < kLzhNChar; ++i) {
      freq_[i] = 1;
      son_[i] = i + kLzhT;
      prnt_[i + kLzhT] = i;
    }
    int i = 0;
    for (int j = kLzhNChar; j <= kLzhR; ++j, i += 2) {
      freq_[j] = freq_[i] + freq_[i + 1];
      son_[j] = i;
      prnt_[i] = prnt_[i + 1] = j;
    }
    freq_[kLzhT] = 0xFFFF;
    prnt_[kLzhR] = 0;
  }
  int Root() const { return son_[kLzhR]; }
  int Son(int node) const { return son_[node]; }
  int Parent(int node) const { return prnt_[node]; }

  void Update(int c) {
    if (freq_[kLzhR] == kLzhMaxFreq) Reconstruct();
    c = prnt_[c + kLzhT];
    do {
      unsigned k = ++freq_[c];
      int l = c + 1;
      if (k > freq_[l]) {
        while (k > freq_[++l]) {
        }
        --l;
        freq_[c] = freq_[l];
        freq_[l] = k;
        int i = son_[c];
        prnt_[i] = l;
        if (i < kLzhT) prnt_[i + 1] = l;
        int j = son_[l];
        son_[l] = i;
        prnt_[j] = c;
        if (j < kLzhT) prnt_[j + 1] = c;
        son_[c] = j;
        c = l;
      }
    } while ((c = prnt_[c]) != 0);
  }

 private:
  void Reconstruct() {
    int j = 0;
    for (int i = 0; i < kLzhT; ++i) {
      if (son_[i] >= kLzhT) {
        freq_[j] = (freq_[i] + 1) / 2;
        son_[j] = son_[i];
        ++j;
      }
    }
    for (int i = 0, k = 0; j < kLzhT; i += 2, ++j) {
      unsigned f = freq_[j] = freq_[i] + freq_[i + 1];
      for (k = j - 1; f < freq_[k]; --k) {
      }
      ++k;
      std::memmove(&freq_[k + 1], &freq_[k], sizeof(freq_[0]) * static_cast<std::size_t>(j - k));
      freq_[k] = f;
      std::memmove(&son_[k + 1], &son_[k], sizeof(son_[0]) * static_cast<std::size_t>(j - k));
      son_[k] = i;
    }
    for (int i = 0; i < kLzhT; ++i) {
      int k = son_[i];
      if (k >= kLzhT)
        prnt_[k] = i;
      else
        prnt_[k] = prnt_[k + 1] = i;
    }
  }

  std::array<unsigned, kLzhT + 1> freq_{};
  std::array<int, kLzhT + kLzhNChar> prnt_{};
  std::array<int, kLzhT> son_{};
};

// The fixed prefix code of the upper 6 bits of a position.
struct PositionCode {
  std::array<std::uint8_t, 64> len{};
  std::array<std::uint8_t, 64> code{};
  PositionCode() {
    const int counts[] = {0, 0, 0, 1, 3, 8, 12, 24, 16};
    int v = 0;
    unsigned c = 0;
    for (int l = 3; l <= 8; ++l) {
      for (int k = 0; k < counts[l]; ++k, ++v) {
        len[v] = static_cast<std::uint8_t>(l);
        code[v] = static_cast<std::uint8_t>(c++);
      }
      c <<= 1;
    }
  }
};
const PositionCode& Positions() {
  static const PositionCode codes;
  return codes;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

void EncodeRle(ByteSource& src, ByteSink& sink) {
  constexpr std::uint8_t kMarker = 148;
  Writer out(sink);
  Reader in(src, UINT64_MAX);
  bool have = false, inRun = false;
  std::uint8_t last = 0;
  int n = 0;
  auto literal = [&](std::uint8_t b) {
    out.Put(b);
    if (b == kMarker) out.Put(0);
  };
  auto endRun = [&] {
    if (n == 2) {
      out.Put(last);
    } else {
      out.Put(kMarker);
      out.Put(static_cast<std::uint8_t>(n));
    }
  };
  std::uint8_t b = 0;
  while (in.Next(b)) {
    if (inRun) {
      if (b == last && n < 255) {
        ++n;
        continue;
      }
      endRun();
      last = b;
      literal(b);
      inRun = false;
      continue;
    }
    if (b == kMarker || !have || b != last) {
      literal(b);
    } else {
      inRun = true;
      n = 2;
    }
    last = b;
    have = true;
  }
  if (inRun) endRun();
  out.Flush();
}

void DecodeRle(ByteSource& src, std::uint32_t storedSize, ByteSink& sink, std::uint32_t size) {
  constexpr std::uint8_t kMarker = 148;
  Writer out(sink);
  Reader in(src, storedSize);
  std::uint32_t left = size;
  bool have = false;
  std::uint8_t prev = 0, b = 0;
  while (in.Next(b)) {
    if (b == kMarker) {
      std::uint8_t c = 0;
      if (!in.Next(c)) throw EDamagedData();
      if (c == 0) {
        if (left == 0) throw EDamagedData();
        out.Put(kMarker);
        --left;
      } else {
        if (!have || c - 1u > left) throw EDamagedData();
        for (int k = 1; k < c; ++k) out.Put(prev);
        left -= c - 1u;
      }
      prev = kMarker;
    } else {
      if (left == 0) throw EDamagedData();
      out.Put(b);
      --left;
      prev = b;
    }
    have = true;
  }
  if (left != 0) throw EDamagedData();
  out.Flush();
}

void DecodeNon(ByteSource& src, std::uint32_t storedSize, ByteSink& sink, std::uint32_t size) {
  if (storedSize != size) throw EDamagedData();
  std::array<std::uint8_t, kBuffer> buf{};
  std::uint32_t left = size;
  while (left > 0) {
    std::size_t got = src.Read(buf.data(), std::min<std::size_t>(left, buf.size()));
    if (got == 0) throw EDamagedData();
    sink.Write(buf.data(), got);
    left -= static_cast<std::uint32_t>(got);
  }
}

// Candidates the match search looks at per position.
constexpr int kLh5Chain = 16;

// The parse of a stretch of input: at every position the longest match (any shorter
// length at its distance fits too) or a literal, chosen by the fewest bits with the code
// lengths of the last block sent.
constexpr std::size_t kLh5Stretch = 4096;
// A match this long is taken as it is, without weighing the lengths below it.
// A match this long is not searched inside (but for its last few positions), as a
// match found in it would seldom be the cheaper way.
constexpr std::size_t kLh5Skip = 8;
constexpr std::size_t kLh5SkipLeft = 1;
constexpr std::size_t kLh5TakeWhole = 32;

void EncodeLh5(ByteSource& src, ByteSink& sink) {
  MatchFinder mf(src, kLh5Window, kLh5MaxMatch, 0, kLh5Chain, 128);
  Lh5Encoder enc(sink);
  std::vector<std::uint8_t> bytes;
  std::vector<std::uint16_t> length, distance;
  std::vector<std::uint32_t> cost;
  std::vector<std::uint16_t> step, stepDistance;
  std::array<std::uint32_t, kLh5NC> cCost{};
  std::array<std::uint32_t, kLh5NP> pCost{};
  std::vector<std::pair<std::uint16_t, std::uint16_t>> path;
  while (mf.Avail() > 0) {
    bytes.clear();
    length.clear();
    distance.clear();
    std::size_t skip = 0;  // positions inside a match taken whole are not searched
    while (bytes.size() < kLh5Stretch && mf.Avail() > 0) {
      const std::int64_t p = mf.Pos();
      MatchFinder::Match m;
      if (skip > 0) --skip;
      else m = mf.Find();
      mf.Insert(p);
      if (m.length >= kLh5Skip) skip = m.length - kLh5SkipLeft;
      bytes.push_back(mf.At(p));
      length.push_back(static_cast<std::uint16_t>(m.length));
      distance.push_back(static_cast<std::uint16_t>(m.distance));
      mf.Advance();
    }
    const std::size_t n = bytes.size();
    // Bits of each symbol; one unused in the last block is priced as a rare one.
    for (int c = 0; c < kLh5NC; ++c) cCost[c] = enc.LastCLen()[c] ? enc.LastCLen()[c] : (c < 256 ? 9 : 12);
    for (int k = 0; k < kLh5NP; ++k) pCost[k] = (enc.LastPLen()[k] ? enc.LastPLen()[k] : 5) + (k > 1 ? k - 1 : 0);
    cost.assign(n + 1, UINT32_MAX);
    step.assign(n + 1, 0);
    stepDistance.assign(n + 1, 0);
    cost[0] = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint32_t here = cost[i];
      if (here + cCost[bytes[i]] < cost[i + 1]) {
        cost[i + 1] = here + cCost[bytes[i]];
        step[i + 1] = 1;
      }
      const std::size_t longest = std::min<std::size_t>(length[i], n - i);
      if (longest < 3) continue;
      const std::uint32_t at = here + pCost[BitLength(static_cast<std::uint32_t>(distance[i] - 1))];
      const std::size_t shortest = longest >= kLh5TakeWhole ? longest : 3;
      for (std::size_t l = shortest; l <= longest; ++l) {
        const std::uint32_t c = at + cCost[l + 253];
        if (c < cost[i + l]) {
          cost[i + l] = c;
          step[i + l] = static_cast<std::uint16_t>(l);
          stepDistance[i + l] = distance[i];
        }
      }
    }
    path.clear();
    for (std::size_t i = n; i > 0; i -= step[i]) path.push_back({step[i], stepDistance[i]});
    std::size_t i = 0;
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
      if (it->first == 1) enc.Literal(bytes[i]);
      else enc.Match(it->first, it->second);
      i += it->first;
    }
  }
  enc.Finish();
}

void DecodeLh5(ByteSource& src, std::uint32_t storedSize, ByteSink& sink, std::uint32_t size) {
  BitReader in(src, storedSize);
  OutWindow win(sink, kLh5Window, kLh5Window, size);
  HuffDecoder pt, ct;
  while (win.Left() > 0) {
    std::uint32_t blockCodes = in.Get(16);
    if (blockCodes == 0) throw ELZHBadDecodeTable();
    ReadPtLen(in, kLh5NT, 5, 3, pt);
    ReadCLen(in, pt, ct);
    ReadPtLen(in, kLh5NP, 4, -1, pt);
    for (std::uint32_t k = 0; k < blockCodes && win.Left() > 0; ++k) {
      int c = ct.Decode(in);
      if (c < 256) {
        win.Put(static_cast<std::uint8_t>(c));
      } else {
        std::size_t length = static_cast<std::size_t>(c - 253);
        std::uint32_t p = static_cast<std::uint32_t>(pt.Decode(in));
        if (p > 0) p = (1u << (p - 1)) + in.Get(static_cast<int>(p - 1));
        win.Copy(p + 1, length);
      }
    }
  }
  win.Finish();
}

void EncodeLzh(ByteSource& src, ByteSink& sink) {
  MatchFinder mf(src, kLzhN, kLzhF, kLzhN - kLzhF, 256);
  AdaptiveTree tree;
  BitWriter bits(sink);
  const PositionCode& pos = Positions();
  std::vector<int> path;
  auto encodeChar = [&](int c) {
    // Bits from the leaf up to the root; sent root first, in parts of at most 16 bits.
    path.clear();
    for (int k = tree.Parent(c + kLzhT); k != kLzhR; k = tree.Parent(k)) path.push_back(k & 1);
    for (auto it = path.rbegin(); it != path.rend(); ++it) bits.Put(1, static_cast<std::uint32_t>(*it));
    tree.Update(c);
  };
  while (mf.Avail() > 0) {
    std::int64_t p = mf.Pos();
    MatchFinder::Match m = mf.Find();
    mf.Insert(p);
    if (m.length >= 3) {
      encodeChar(static_cast<int>(255 - kLzhThreshold + m.length));
      std::uint32_t d = static_cast<std::uint32_t>(m.distance - 1);
      bits.Put(pos.len[d >> 6], pos.code[d >> 6]);
      bits.Put(6, d & 0x3F);
      for (std::size_t k = 1; k < m.length; ++k) {
        mf.Advance();
        mf.Insert(mf.Pos());
      }
      mf.Advance();
    } else {
      encodeChar(mf.At(p));
      mf.Advance();
    }
  }
  bits.Finish();
}

void DecodeLzh(ByteSource& src, std::uint32_t storedSize, ByteSink& sink, std::uint32_t size) {
  BitReader in(src, storedSize);
  OutWindow win(sink, kLzhN, kLzhN - kLzhF, size);
  AdaptiveTree tree;
  const PositionCode& pos = Positions();
  // Decoding table of the position prefix: the 8 bits read give the value and its length.
  std::array<std::uint8_t, 256> dValue{}, dLen{};
  for (int v = 0; v < 64; ++v) {
    int shift = 8 - pos.len[v];
    for (int e = pos.code[v] << shift; e < ((pos.code[v] + 1) << shift); ++e) {
      dValue[e] = static_cast<std::uint8_t>(v);
      dLen[e] = pos.len[v];
    }
  }
  while (win.Left() > 0) {
    int c = tree.Root();
    while (c < kLzhT) c = tree.Son(c + static_cast<int>(in.Get(1)));
    c -= kLzhT;
    tree.Update(c);
    if (c < 256) {
      win.Put(static_cast<std::uint8_t>(c));
    } else {
      std::uint32_t top = in.Peek(8);
      in.Skip(dLen[top]);
      std::uint32_t d = (static_cast<std::uint32_t>(dValue[top]) << 6) | in.Get(6);
      win.Copy(d + 1, static_cast<std::size_t>(c - 255 + kLzhThreshold));
    }
  }
  win.Finish();
}

}  // namespace pd::exchange
