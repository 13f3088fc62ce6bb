// gfds's request handling on arbitrary requests: the input is cut at its terminators into
// requests to one session of a fresh in-memory store, logged in as the administrator or,
// when the first byte says so, not at all. The first byte also picks the encoding.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "gfds/Password.h"
#include "gfds/Session.h"
#include "gfds/Store.h"
#include "server/GftpCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static const bool ready = [] {
    pd::gfds::UseMinimalHashCost();
    return true;
  }();
  (void)ready;
  static const std::string masterHash = pd::gfds::HashPassword("secret");
  auto store = pd::gfds::OpenStore(":memory:");
  store->Init(masterHash);
  pd::gfds::TGfdsShared shared(*store);
  pd::gfds::TGfdsSession session(shared, "127.0.0.1");
  const pd::TMessageType type = (data[0] & 1) ? pd::mtUnicode : pd::mtAnsi;
  session.Type = type;
  if (!(data[0] & 2)) {
    pd::TGftpWriter login(type);
    login.Command("LOGIN").Int(10).Text("master").Text("secret").Int(1).Text("4").Int(0).Int(1252);
    if (session.Handle(login.Body()).Reply.substr(0, pd::UnitSize(type)) != pd::AsciiToWire("0", type)) std::abort();
  }
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  for (int n = 0; n < 64 && !rest.empty(); ++n) {
    std::size_t end = pd::FindTerminator(rest, type);
    std::string_view request = rest.substr(0, end);
    pd::gfds::TGfdsAnswer a = session.Handle(request);
    if (a.Reply.empty()) std::abort();  // every request gets a status
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + pd::UnitSize(type));
  }
  return 0;
}
