#include "editor/MapFile.h"

#include <vector>

#include "editor/FilePaths.h"
#include "editor/IniText.h"
#include "editor/Progress.h"
#include "model/Translate.h"
#include "platform/AtomicFile.h"
#include "platform/Strings.h"

namespace pd {
namespace {

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> out;
  for (;;) {
    const auto pos = text.find(separator);
    out.push_back(text.substr(0, pos));
    if (pos == std::string_view::npos) return out;
    text.remove_prefix(pos + 1);
  }
}

// The files of these kinds are project files; kind 0 names an include set, kind 4 an
// executable whose path the scanners keep as found.
bool HasProjectPath(std::uint8_t kind) { return kind == lkSource || kind == lkForm || kind == lkResource || kind == lkHtml; }

// False when the field is no location.
bool AddLocationField(std::string_view field, TRowInfo& row, std::string_view directory, int contextMode) {
  const auto members = Split(field, ',');
  long long kind = 0;
  if (!TryParseInt(members[0], kind) || kind < lkInclude || kind > lkProject) return false;
  TLocation location;
  location.Kind = static_cast<std::uint8_t>(kind);
  auto member = [&](std::size_t i) { return i < members.size() ? std::string(members[i]) : std::string(); };
  location.FileName = member(1);
  location.Detail1 = member(2);
  location.Detail2 = member(3);
  location.Detail3 = member(4);
  if (HasProjectPath(location.Kind) && IsRelativePath(location.FileName))
    location.FileName = ExpandPath(location.FileName, directory);
  if (location.Kind == lkForm && contextMode == 1 && row.Context().Context1.empty())
    row.SetContext(ExtractFileName(RemoveFileExt(location.FileName)), row.Context().Context2);
  row.AddLocation(std::move(location));
  return true;
}

// False when the line cannot be read.
bool ReadCurrentLine(std::string_view line, TRowInfo& row, std::string_view directory, int contextMode) {
  const auto fields = Split(line, '\t');
  long long flags = 0;
  if (fields.size() < 2 || !TryParseInt(fields[0], flags)) return false;
  row.SetFlags(static_cast<int>(flags));
  row.SetComment(DecodeText(fields[1]));
  bool ok = true;
  for (std::size_t i = 2; i < fields.size(); ++i)
    if (!fields[i].empty() && !AddLocationField(fields[i], row, directory, contextMode)) ok = false;
  return ok;
}

// The older form: a comment and tab-separated locations, or ";"-separated locations only.
bool ReadOldLine(std::string_view line, TRowInfo& row, std::string_view directory, int contextMode) {
  const bool tabbed = line.empty() || line.find('\t') != std::string_view::npos;
  const auto fields = Split(line, tabbed ? '\t' : ';');
  std::size_t first = 0;
  if (tabbed) {
    row.SetComment(std::string(fields[0]));
    first = 1;
  }
  bool ok = true;
  for (std::size_t i = first; i < fields.size(); ++i)
    if (!fields[i].empty() && !AddLocationField(fields[i], row, directory, contextMode)) ok = false;
  return ok;
}

}  // namespace

std::string MapFileName(std::string_view projectFileName) { return RemoveFileExt(projectFileName) + ".pdm"; }
std::string OldMapFileName(std::string_view projectFileName) { return RemoveFileExt(projectFileName) + ".dem"; }

TMapReadResult ReadMapFile(std::string_view projectFileName, TStringTable& table, int contextMode) {
  TMapReadResult result;
  std::string name = MapFileName(projectFileName);
  const bool oldForm = !platform::FileExists(name);
  if (oldForm) {
    name = OldMapFileName(projectFileName);
    if (!platform::FileExists(name)) return result;
    result.Old = true;
  }
  result.Found = true;
  const std::string bytes = platform::ReadFileBytes(name);
  const std::string directory = ExtractFileDir(projectFileName);
  std::string_view text = bytes;
  ProgressStart(TranslateText("Reading the map file"), table.RowCount());
  for (int row = 0; row < table.RowCount() && !text.empty(); ++row) {
    ProgressStep();
    const auto end = text.find_first_of("\r\n");
    const std::string_view line = text.substr(0, end);
    if (end == std::string_view::npos) {
      text = {};
    } else {
      text.remove_prefix(end + (text.substr(end, 2) == "\r\n" ? 2 : 1));
    }
    const bool ok = oldForm ? ReadOldLine(line, table.RowInfo(row), directory, contextMode)
                            : ReadCurrentLine(line, table.RowInfo(row), directory, contextMode);
    if (!ok) result.Old = true;
  }
  ProgressEnd();
  return result;
}

std::string MapLine(const TRowInfo& row, std::string_view projectDirectory) {
  std::string line = std::to_string(row.Flags());
  line += '\t';
  line += EncodeText(row.Comment());
  for (const TLocation& location : row.LocationList()) {
    line += '\t';
    line += std::to_string(location.Kind);
    line += ',';
    line += HasProjectPath(location.Kind) ? RelativePath(location.FileName, projectDirectory) : location.FileName;
    for (const std::string* detail : {&location.Detail1, &location.Detail2, &location.Detail3}) {
      line += ',';
      line += *detail;
    }
  }
  return line;
}

void WriteMapFile(std::string_view projectFileName, const TStringTable& table) {
  const std::string directory = ExtractFileDir(projectFileName);
  std::string text;
  ProgressStart(TranslateText("Writing the map file"), table.RowCount());
  for (int row = 0; row < table.RowCount(); ++row) {
    text += MapLine(table.RowInfo(row), directory);
    text += "\r\n";
    ProgressStep();
  }
  platform::WriteFileAtomic(MapFileName(projectFileName), text);
  ProgressEnd();
}

}  // namespace pd
