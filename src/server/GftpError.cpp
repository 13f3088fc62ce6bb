/*
 * Maps a GFTP status number to its standard English message; the exception made from a bare code
 * passes that message through TranslateText, so its text is ready to show while ErrorCode keeps
 * the number.
 */
#include "server/GftpError.h"

#include "model/Translate.h"

namespace pd {

// Code 10 has no case, so it gets the default text just like a number above 16.
const char* GftpStatusText(int code) {
  switch (code) {
    case 0: return UiText("OK");
    case 1: return UiText("Read only access");
    case 2: return UiText("Error");
    case 3: return UiText("Not found");
    case 4: return UiText("Invalid data");
    case 5: return UiText("Access error");
    case 6: return UiText("Too many connections");
    case 7: return UiText("Not enough memory");
    case 8: return UiText("Item is locked");
    case 9: return UiText("Already exist");
    case 11: return UiText("Invalid parameter");
    case 12: return UiText("Not supported");
    case 13: return UiText("Invalid command");
    case 14: return UiText("Invalid version");
    case 15: return UiText("Invalid locale coding");
    case 16: return UiText("Timeout");
    default: return UiText("Unknown GFTP error");
  }
}

EVxGFTPError::EVxGFTPError(int code) : EVxError(TranslateText(GftpStatusText(code))), errorCode_(code) {}

}  // namespace pd
