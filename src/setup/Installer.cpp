/*
 * Unpacks an installer into a dictionary directory and a tool directory, then stores the tool
 * path, writes menu entries, marks the project as deployed and can start the tool. Each payload
 * comes from a resource inside the installer or, failing that, from a side file with the same base
 * name. The support record is read first because it supplies the default dictionary directory, and
 * an invalid one throws before anything is written. Archive errors of type EVxError are collected
 * in the result, so the later steps still run.
 */
#include "setup/Installer.h"

#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "exchange/Compress.h"
#include "model/Translate.h"
#include "platform/AtomicFile.h"
#include "platform/IniFile.h"
#include "platform/Resources.h"
#include "platform/Strings.h"

extern char** environ;

namespace pd::setup {

namespace {

namespace fs = std::filesystem;

// Drops only the last extension: "/a/setup.v2.bin" gives "/a/setup.v2", whose side file is then
// "/a/setup.v2.pd1".
std::string BaseOf(const std::string& file) {
  fs::path p(file);
  return (p.parent_path() / p.stem()).string();
}

// An EVxError while loading and an absent entry both give nullopt, which sends the caller on to
// the side file.
std::optional<std::string> Resource(const std::string& file, const char* type, const char* name) {
  try {
    platform::Resources r = platform::Resources::Load(file);
    if (const platform::ResourceEntry* e = r.Find(type, name)) return e->Data;
  } catch (const EVxError&) {
  }
  return std::nullopt;
}

// A variable that is set but empty counts as unset. The fallback is appended directly, so it must
// begin with a slash.
std::string Home(const char* var, const char* fallback) {
  if (const char* v = std::getenv(var); v && *v) return v;
  const char* home = std::getenv("HOME");
  return std::string(home ? home : "") + fallback;
}

// Keeps a desktop entry value on one line; backslashes are doubled so that they are not read back
// as escapes.
std::string EscapeValue(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else out += c;
  }
  return out;
}

}  // namespace

TSupportRecord ParseSupportRecord(const std::string& raw) {
  // The explicit length 3 puts the NUL into the search set; without it the string would end before
  // that character. If none of the three occurs, the whole text is the line.
  std::string line = raw.substr(0, raw.find_first_of(std::string("\r\n\0", 3)));
  std::vector<std::string> fields;
  std::string::size_type start = 0;
  // Empty fields are kept, so positions stay fixed: "a\t\tb" gives three fields, the middle one
  // empty.
  for (;;) {
    std::string::size_type tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  const std::string invalid = TranslateText("Invalid support data!");
  // The first field and anything after the fifth are ignored.
  if (fields.size() < 5) throw EVxError(invalid);
  TSupportRecord r{fields[1], fields[2], fields[3], 0};
  // The package name becomes a folder: one plain name.
  if (r.PackageName.empty() || r.PackageName == "." || r.PackageName == ".." ||
      r.PackageName.find_first_of("/\\:") != std::string::npos)
    throw EVxError(invalid);
  // "." whatever the locale.
  const std::string& t = fields[4];
  // The end check rejects trailing text such as "45000x", which from_chars alone would accept as
  // 45000. The finite and range checks keep the day count small enough for the integer conversion
  // in CreatedText.
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), r.Created);
  if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(r.Created) || r.Created < -693593 || r.Created > 2958465)
    throw EVxError(invalid);
  return r;
}

TSupportRecord ReadSupportRecord(const std::string& installerFile) {
  if (auto res = Resource(installerFile, "GLOTTAFORM", "SUPPORT")) return ParseSupportRecord(*res);
  const std::string side = BaseOf(installerFile) + ".pd1";
  if (!platform::FileExists(side)) throw EVxError(side + TranslateText(" file is missing!"));
  return ParseSupportRecord(platform::ReadFileBytes(side));
}

std::string CreatedText(double created) {
  // floor, not truncation, keeps the day fraction non-negative: -1.25 becomes day -2 plus 0.75.
  double days = std::floor(created);
  long long seconds = std::llround((created - days) * 86400.0);
  // Day 25569 maps to Unix time 0. For 45000.5 this is 19431 days plus 43200 seconds, printed as
  // 2023-03-15 12:00. Seconds that round up to 86400 carry into the next day because they are
  // added before formatting.
  std::time_t t = static_cast<std::time_t>((static_cast<long long>(days) - 25569) * 86400 + seconds);
  std::tm tm{};
  ::gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M", &tm);
  return buf;
}

// Applies three layers in a fixed order: argument quoting, doubling of percent signs, then value
// escaping. The last must see the backslashes the first one added: a$b becomes "a\$b" in quotes
// and is finally stored as "a\\$b".
std::string DesktopExecArgument(const std::string& arg) {
  const std::string reserved = " \t\n\"'\\><~|&;$*?#()`";
  std::string quoted = arg;
  // An empty argument is quoted too, otherwise it would vanish from the command line.
  if (arg.empty() || arg.find_first_of(reserved) != std::string::npos) {
    quoted = "\"";
    for (char c : arg) {
      if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
      quoted += c;
    }
    quoted += '"';
  }
  std::string out;
  // A single percent sign would begin a field code in an Exec line, so 50% is written as 50%%.
  for (char c : quoted) out += c == '%' ? std::string("%%") : std::string(1, c);
  return EscapeValue(out);
}

TInstallResult Install(const TInstallOptions& o) {
  TInstallResult result;
  const TSupportRecord record = ReadSupportRecord(o.InstallerFile);
  // The package name is safe to append as one folder level because ParseSupportRecord refuses
  // separators and dot names.
  const std::string dictionaryDir = o.DictionaryDirectory.empty() ? o.ProgramRoot + "/" + record.PackageName : o.DictionaryDirectory;
  result.ToolDirectory = o.ProgramRoot + "/PD";
  bool failed = false;

  // Returns false only when neither the resource nor the side file exists; other failures leave as
  // exceptions. The callbacks below capture locals by reference, so they are valid only during
  // this call.
  auto installArchive = [&](const char* name, const char* ext, const std::string& dir, bool tool) {
    std::unique_ptr<platform::Stream> stream;
    if (auto res = Resource(o.InstallerFile, "TCOMPRESS", name)) {
      stream = std::make_unique<platform::MemoryStream>(res->data(), res->size());
    } else {
      const std::string side = BaseOf(o.InstallerFile) + ext;
      if (!platform::FileExists(side)) return false;
      stream = std::make_unique<platform::FileStream>(side);
    }
    exchange::TCompressedFileList entries;
    exchange::TCompress c;
    c.MakeDirectories = true;
    fs::create_directories(dir);
    c.SetTargetPath(dir);
    // The scan fills entries, whose timestamps OnCheckFile needs during expansion. It also moves
    // the stream, hence the seek back to the start before ExpandArchive.
    c.ScanArchive(*stream, entries);
    stream->Seek(0);
    c.OnShowProgress = [&](int& p) {
      if (o.Progress) o.Progress(p);
    };
    c.OnCheckFile = [&](std::string& path, exchange::TCProcessMode) {
      const std::string file = fs::path(path).filename().string();
      // Noted before any check for an existing file, so the project is still found when the user
      // keeps the current copy. With several projects the last one wins.
      if (AsciiLowerCopy(fs::path(path).extension().string()) == ".pdp") result.ProjectFile = path;
      struct stat st {};
      // lstat does not follow links, so even a dangling symbolic link counts as an existing file.
      // When nothing is there, the path passes through unchanged.
      if (::lstat(path.c_str(), &st) != 0) return;
      // Existing copies of these two files are kept without asking, whatever their age.
      if (SameTextAscii(file, "pdesk.gfm") || SameTextAscii(file, "pdesk.gfl")) {
        result.Kept.push_back(path);
        path.clear();
        return;
      }
      for (auto& [stored, info] : entries) {
        // Archive names may use either slash: "dir\a.txt" is compared as "a.txt". Folders are
        // ignored, and the first entry with a matching name decides.
        std::string storedFile = stored.substr(stored.find_last_of("\\/") == std::string::npos ? 0 : stored.find_last_of("\\/") + 1);
        if (!SameTextAscii(storedFile, file)) continue;
        // Only a strictly newer file on disk raises the question. Without a Ui the answer is taken
        // as yes, so an unattended run overwrites it.
        if (info.TimeStamp < exchange::FatTimeStamp(static_cast<std::int64_t>(st.st_mtime))) {
          int answer = o.Ui ? o.Ui->MessageDlg(TranslateText("The current ") + path +
                                                   TranslateText(" is newer than the file to be installed!\nOverwrite the current file?"),
                                               mtConfirmation, mbYes | mbNo, 0)
                            : mrYes;
          if (answer != mrYes) {
            result.Kept.push_back(path);
            path.clear();
          }
        }
        break;
      }
    };
    std::vector<std::string> written;
    std::vector<std::string> all;
    for (auto& e : entries) all.push_back(e.first);
    // Goes in with every entry name; what it holds after ExpandArchive is reported as written.
    written = all;
    c.ExpandArchive(*stream, &written);
    for (const std::string& w : written) {
      // The format has no execute bit: only the tool itself gets one.
      const std::string file = fs::path(w).filename().string();
      if (tool && (file == "pdesk" || file == "setup.bin")) ::chmod(w.c_str(), 0755);
      result.Written.push_back(w);
    }
    for (const exchange::TSkippedFile& s : c.Skipped()) result.NotWritten.push_back(s.Name + ": " + s.Reason);
    return true;
  };

  try {
    // A missing dictionary archive makes the setup fail, whereas the result of the tool archive
    // call is ignored, making that archive optional.
    if (!installArchive("DICTIONARY", ".pd2", dictionaryDir, false)) {
      result.NotWritten.push_back(TranslateText("the dictionary archive is missing"));
      failed = true;
    }
  } catch (const EVxError& e) {
    result.NotWritten.push_back(e.what());
    failed = true;
  }
  try {
    installArchive("PHRASEDESK", ".pd3", result.ToolDirectory, true);
  } catch (const EVxError& e) {
    result.NotWritten.push_back(e.what());
    failed = true;
  }
  try {
    // The registry: keys and values in an INI file of the user's configuration.
    const std::string config = (o.ConfigHome.empty() ? Home("XDG_CONFIG_HOME", "/.config") : o.ConfigHome) + "/Glottaform";
    fs::create_directories(config);
    platform::IniFile registry(config + "/registry.ini");
    registry.WriteString("HKEY_LOCAL_MACHINE\\Software\\Glottaform\\Phrasedesk\\4.0", "RootDir", result.ToolDirectory);
    registry.UpdateFile();
  } catch (const std::exception& e) {
    result.NotWritten.push_back(e.what());
    failed = true;
  }
  // Start menu entries for what the tool directory holds; one that cannot be made is skipped.
  const std::string menu = (o.DataHome.empty() ? Home("XDG_DATA_HOME", "/.local/share") : o.DataHome) + "/applications/Glottaform";
  // Entries with open set are documents launched through xdg-open; the other is the program
  // itself, which also registers the project MIME type.
  struct Link {
    const char* file;
    const char* entry;
    const char* name;
    bool open;
  } links[] = {{"pdesk", "phrasedesk.desktop", "Phrasedesk", false},
               {"pdesk.pdf", "phrasedesk-manual.desktop", "Phrasedesk User's Manual", true},
               {"linguist.pdf", "phrasedesk-translator-manual.desktop", "Translator's Manual", true}};
  for (const Link& l : links) {
    const std::string target = result.ToolDirectory + "/" + l.file;
    if (!platform::FileExists(target)) continue;
    try {
      fs::create_directories(menu);
      std::string text = "[Desktop Entry]\nType=Application\nName=" + std::string(l.name) + "\nExec=" +
                         (l.open ? "xdg-open " : "") + DesktopExecArgument(target) + "\nPath=" + EscapeValue(result.ToolDirectory) +
                         "\nTerminal=false\n";
      if (!l.open) text += "MimeType=application/x-glottaform-project;\n";
      platform::WriteFileAtomic(menu + "/" + l.entry, text);
      result.Shortcuts.push_back(menu + "/" + l.entry);
    } catch (const std::exception&) {
    }
  }
  // Files the archive skipped fail the setup even though no exception was thrown. Files in Kept do
  // not count.
  if (!result.NotWritten.empty()) failed = true;
  result.Complete = !failed;
  result.Message = failed ? TranslateText("Glottaform Dictionary setup failed!")
                          : TranslateText("Glottaform Dictionary setup complete.");

  // Runs after unpacking because it edits the project file on disk, which may also be a copy the
  // user chose to keep.
  if (!result.ProjectFile.empty() && platform::FileExists(result.ProjectFile)) {
    try {
      platform::IniFile project(result.ProjectFile);
      project.WriteString("Project", "Deployed", "1");
      project.UpdateFile();
    } catch (const std::exception& e) {
      result.NotWritten.push_back(e.what());
    }
  }
  const std::string pdesk = result.ToolDirectory + "/pdesk";
  if (o.OpenDictionary && platform::FileExists(pdesk) && !result.ProjectFile.empty() &&
      platform::FileExists(result.ProjectFile)) {
    // Started directly, never through a shell.
    std::vector<std::string> args{pdesk, result.ProjectFile};
    // The pointers refer to the strings in args, which must stay alive and unchanged until the
    // spawn call. The list must end with a null pointer.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn returns 0 on success, so StartedPid is set only then. The new process is not
    // waited for.
    if (::posix_spawn(&pid, pdesk.c_str(), nullptr, nullptr, argv.data(), environ) == 0) result.StartedPid = pid;
  }
  return result;
}

}  // namespace pd::setup
