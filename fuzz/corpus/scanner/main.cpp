#include "x.h"
int main() { auto s = R"d(raw\d)d" "a\x41\u00e9";
 char c = '"'; int n = 1'000;
 // note \
 tr("x"); /* c */ QObject::tr("y");
}
