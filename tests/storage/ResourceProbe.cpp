// A program that pd_add_resources gave a resource after linking: it prints what it finds
// in itself, so a test sees the post-build step work.
#include <cstdio>

#include "platform/Resources.h"

int main() {
  const auto text = pd::platform::FindProgramResource("TEXT", "Probe");
  if (!text) {
    std::fputs("no resource TEXT/Probe\n", stderr);
    return 1;
  }
  std::fwrite(text->data(), 1, text->size(), stdout);
  return 0;
}
