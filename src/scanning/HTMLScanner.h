#pragma once
// HTML pages: the inner HTML of every unit element (p, h1 to h6, li, pre) as one string,
// its inline markup written back in normalised form (lower-case names, end tags also
// where the page left them out). The tree lives in one array of nodes and is walked
// without recursion, so that a page of 100,000 unclosed elements is just a long page.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Strings.h"

namespace pd {

// text in the system code page: characters it cannot hold come as "&#N;".
using THTMLStringEvent = std::function<void(const AnsiString& text, const std::string& fileName, const AnsiString& tagName)>;

class THTMLScanner {
 public:
  THTMLScanner();
  ~THTMLScanner();

  void SetOnString(THTMLStringEvent event) { onString_ = std::move(event); }
  int LineNumber() const { return 0; }

  // Reads and decodes the file (byte order marks, UTF-8, <meta charset>), then Scan.
  void ScanFile(const std::string& fileName);
  // A decoded page (UTF-32) of the named file.
  void Scan(std::u32string_view text, const std::string& fileName);
  // Bytes as a file holds them.
  void ScanBytes(std::string bytes, const std::string& fileName);

  struct TTag;

 private:
  // Nodes link to their first child and next sibling, and their texts lie in one buffer:
  // a page costs no allocation per element.
  struct TNode {
    enum Kind : std::uint8_t { nkContainer, nkEmpty, nkText, nkRaw } What;
    bool SelfClosed = false;   // written "<x/>"
    bool BreakBefore = false;  // a text that starts with a joined line end
    bool BreakAfter = false;
    const TTag* Tag = nullptr;
    std::string Name;  // lower case, of elements
    // Text (decoded), raw markup, or an element's attributes, in texts_.
    std::uint32_t TextStart = 0, TextLength = 0;
    int FirstChild = -1, LastChild = -1, Next = -1;
  };

  void Parse(std::u32string_view text);
  void Extract();
  void RenderUnit(int unit);
  int Add(int parent, TNode::Kind kind, const TTag* tag, std::string name, std::u32string_view text,
          bool selfClosed = false);
  std::u32string_view TextOf(const TNode& node) const { return std::u32string_view(texts_).substr(node.TextStart, node.TextLength); }
  void TextRun(std::u32string_view run, bool preformatted, int parent);
  void Append(std::string& out, char32_t c, bool escape) const;
  void AppendRun(std::string& out, std::u32string_view text, bool escape) const;

  std::vector<TNode> nodes_;
  std::u32string texts_;
  std::string fileName_;
  THTMLStringEvent onString_;
};

}  // namespace pd
