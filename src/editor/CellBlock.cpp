/*
 * Converts a rectangle of cells to and from the clipboard's two forms. Each cell is held twice, as
 * bytes and as wide text: Encode and Decode work on the bytes, PlainText on the wide text.
 * SplitPlainText stands apart and yields lines of fields, which may differ in length.
 */
#include "editor/CellBlock.h"

#include "platform/CodePage.h"

namespace pd {
namespace {

void PutWord(std::string& out, std::size_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

// The caller keeps pos within the size, or the subtraction would wrap. On failure pos stays where
// it was. The unsigned casts stop bytes above 127 from extending their sign into the value.
bool GetWord(std::string_view bytes, std::size_t& pos, std::size_t& value) {
  if (bytes.size() - pos < 2) return false;
  value = static_cast<unsigned char>(bytes[pos]) | (static_cast<std::size_t>(static_cast<unsigned char>(bytes[pos + 1])) << 8);
  pos += 2;
  return true;
}

bool IsLineEnd(char16_t c) { return c == u'\r' || c == u'\n'; }

}  // namespace

TCellBlock::TCellBlock(int columns, int rows)
    : columns_(columns), rows_(rows), cells_(static_cast<std::size_t>(columns) * rows),
      wideCells_(static_cast<std::size_t>(columns) * rows) {}

void TCellBlock::SetCell(int row, int column, AnsiString bytes, WideString text) {
  cells_[Index(row, column)] = std::move(bytes);
  wideCells_[Index(row, column)] = std::move(text);
}

std::optional<std::string> TCellBlock::Encode() const {
  // PutWord keeps just the low 16 bits, so larger counts are refused before they are cut.
  if (columns_ > 0xFFFF || rows_ > 0xFFFF) return std::nullopt;
  std::string out;
  PutWord(out, columns_);
  PutWord(out, rows_);
  for (const AnsiString& cell : cells_) {
    if (cell.size() > MaxCellBytes) return std::nullopt;
    PutWord(out, cell.size());
    out += cell;
  }
  return out;
}

std::optional<TCellBlock> TCellBlock::Decode(std::string_view bytes) {
  std::size_t pos = 0, columns = 0, rows = 0;
  if (!GetWord(bytes, pos, columns) || !GetWord(bytes, pos, rows)) return std::nullopt;
  // Every cell takes at least its length: a count the bytes cannot hold is not a block.
  if (columns * rows * 2 > bytes.size() - pos) return std::nullopt;
  TCellBlock block(static_cast<int>(columns), static_cast<int>(rows));
  // Fills the bytes alone: the wide texts of a decoded block stay empty until SetCell supplies
  // them.
  for (std::size_t i = 0; i < columns * rows; ++i) {
    std::size_t n = 0;
    if (!GetWord(bytes, pos, n) || bytes.size() - pos < n) return std::nullopt;
    block.cells_[i] = AnsiString(bytes.substr(pos, n));
    pos += n;
  }
  if (pos != bytes.size()) return std::nullopt;
  return block;
}

WideString TCellBlock::PlainText() const {
  WideString text;
  for (int r = 0; r < rows_; ++r) {
    if (r > 0) text += u"\r\n";
    for (int c = 0; c < columns_; ++c) {
      if (c > 0) text += u'\t';
      // Dropping control characters also removes tabs and line breaks inside a cell, which would
      // otherwise read as extra fields or rows.
      for (char16_t ch : WideCell(r, c))
        if (ch >= 32) text += ch;
    }
  }
  return text;
}

// "a\tb\r\n\r\nc" gives the lines {a, b} and {c}, so blank lines vanish. Empty text gives one line
// with one empty field. Every line starts with a field, so back() always has one to extend.
std::vector<std::vector<WideString>> TCellBlock::SplitPlainText(std::u16string_view text) {
  std::vector<std::vector<WideString>> lines(1, std::vector<WideString>(1));
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\t') {
      lines.back().emplace_back();
    } else if (IsLineEnd(c)) {
      while (i + 1 < text.size() && IsLineEnd(text[i + 1])) ++i;
      lines.emplace_back(1);
    } else {
      lines.back().back() += c;
    }
  }
  return lines;
}

}  // namespace pd
