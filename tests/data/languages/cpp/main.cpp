#include "main.h"
#include <cstdio>

// A comment with "no text" in it.
int main() {
  const char* title = "Hello " "world";  /* "not this" */
  const char* raw = R"(C:\path\d)";
  char quote = '"';
  long big = 1'000'000;
  std::puts(QObject::tr("Ready"));
  std::puts("Tab\there");
  std::puts("Line one\
 continued");
  std::puts("x"); // vxpd
  return 0;
}
