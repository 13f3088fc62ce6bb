// Reply decoding on arbitrary bytes from the network: framing in pieces of every size the
// input names, the status, and the fields as the records read them. The first byte picks
// the encoding and the size of the pieces.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/Error.h"
#include "server/GftpCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const pd::TMessageType type = (data[0] & 1) ? pd::mtUnicode : pd::mtAnsi;
  const std::size_t piece = 1 + (data[0] >> 1);
  std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  pd::TGftpFrame frame(type, 1 << 16);
  try {
    for (std::size_t i = 0; i < bytes.size() && !frame.Complete(); i += piece) frame.Feed(bytes.substr(i, piece));
    std::string_view body = frame.Complete() ? frame.Body() : bytes;
    pd::TGftpReply reply = pd::ParseReply(body, type);
    pd::TGftpReader reader(reply.Data, type);
    for (int i = 0; i < 64 && !reader.AtEnd(); ++i) {
      try {
        switch (i % 4) {
          case 0: reader.Int(); break;
          case 1: reader.Bool(); break;
          case 2: reader.Char(1252); break;
          default: reader.Text(1251); break;
        }
      } catch (const pd::EVxError&) {
      }
    }
  } catch (const pd::EVxError&) {
  }
  return 0;
}
