/*
 * Turns the program's arguments into a TCommandLine. Each argument is first classed as option or
 * file name, then names are made full paths against the given directory. Parsing stops at the
 * first refused argument, and the result then carries a warning and no file to open.
 */
#include "editor/CommandLine.h"

#include <filesystem>

#include "model/Translate.h"

namespace pd {

// Works on the text alone, without looking at the disk, so symbolic links are not resolved.
// "../c.pdp" against "/a/b" gives "/a/c.pdp".
std::string ExpandFileName(const std::string& name, const std::string& directory) {
  std::filesystem::path p(name);
  if (p.is_relative()) p = std::filesystem::path(directory) / p;
  return p.lexically_normal().string();
}

namespace {

// "/" signs an option too, but here it also starts every absolute path (the desktop's open
// command passes one): a "/" argument is an option only when it is the sign alone, the
// sign and one letter, or "/t" with its test arguments, and holds no further "/".
bool IsOption(const std::string& arg) {
  if (arg[0] == '-') return true;
  if (arg[0] != '/') return false;
  if (arg.size() <= 2) return true;
  // Setting bit 0x20 makes a letter lower case. "/t1:abc" is an option, "/tmp/x.pdp" a path.
  return (arg[1] | 0x20) == 't' && arg.find('/', 1) == std::string::npos;
}

}  // namespace

bool HasExitOption(const std::vector<std::string>& args) {
  for (const auto& arg : args)
    if (arg.size() >= 2 && IsOption(arg) && (arg[1] | 0x20) == 'e') return true;
  return false;
}

TCommandLine ParseCommandLine(const std::vector<std::string>& args, const std::string& directory) {
  TCommandLine cl;
  for (const auto& arg : args) {
    if (arg.empty()) continue;
    if (!IsOption(arg)) {
      cl.FileName = ExpandFileName(arg, directory);
      if (std::filesystem::path(cl.FileName).extension().empty()) cl.FileName += ".pdp";
      continue;
    }
    if (arg.size() == 1) {
      cl.Warning = UiText("Invalid command line parameter %s");
      cl.WarningArgument = arg;
      break;
    }
    const char option = static_cast<char>(arg[1] | 0x20);
    switch (option) {
      case 'e': cl.Exit = true; break;
      case 'g': cl.TranslateGlossaries = true; break;
      case 'r': cl.RemoveTests = true; break;
      case 's': cl.Update = true; break;
      case 't':
        cl.FillTests = true;
        if (arg.size() > 2 && arg[2] >= '0' && arg[2] <= '9') {
          cl.TestType = arg[2] - '0';
          // For "-t3:abc" the type is 3 and the parameter "abc"; position 3 is skipped whatever it
          // holds.
          if (arg.size() > 4) cl.TestParameter = arg.substr(4);  // after one separator
        }
        break;
      case 'i':
      case 'x':
        // A separator of any kind, as for -t.
        if (arg.size() > 3) {
          std::string name = arg.substr(3);
          if (option == 'i') {
            // "-i:a.po;Overwrite" imports a.po with overwriting on. Any other ending after the
            // semicolon stays part of the file name.
            const std::size_t semi = name.rfind(';');
            if (semi != std::string::npos && semi + 1 < name.size()) {
              std::string flag = name.substr(semi + 1);
              for (char& c : flag) c = static_cast<char>(c | 0x20);
              if (flag == "overwrite") {
                cl.ImportOverwrite = true;
                name.resize(semi);
              }
            }
            cl.ImportFile = ExpandFileName(name, directory);
          } else {
            cl.ExportFile = ExpandFileName(name, directory);
          }
          break;
        }
        // An -i or -x without a name has at most three characters, so it fails the length test for
        // -p as well and ends in the warning.
        [[fallthrough]];
      case 'p':
        if (arg.size() > 3 && arg[2] == ':') {
          cl.PackageFile = ExpandFileName(arg.substr(3), directory);
          break;
        }
        [[fallthrough]];
      default:
        cl.Warning = UiText("Invalid command line option %s");
        cl.WarningArgument = std::string(1, static_cast<char>(arg[1] >= 'a' && arg[1] <= 'z' ? arg[1] - 32 : arg[1]));
        break;
    }
    if (cl.Refused()) break;
  }
  // Options read before the refusal stay set, so callers must ask Refused() first.
  if (cl.Refused()) cl.FileName.clear();
  return cl;
}

}  // namespace pd
