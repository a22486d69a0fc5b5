#include "qwk/status.h"

namespace qwk {

std::string_view statusText(char status) {
  const char* text = "UNKNOWN";
  switch (status) {
    case ' ':
      text = "Unread";
      break;
    case '*':
      text = "PVT Read";
      break;
    case '+':
      text = "PVT Unread";
      break;
    case '~':
      text = "SysOp Cmt Unread";
      break;
    case '`':
      text = "SysOp Cmt Read";
      break;
    case '-':
      text = "Read";
      break;
    case '%':
      text = "Protected Unread";
      break;
    case '^':
      text = "Protected Read";
      break;
    case '!':
      text = "Grp Prot'd Unread";
      break;
    case '#':
      text = "Grp Prot's Read";
      break;
    case '$':
      text = "Grp To All";
      break;
    default:
      break;
  }
  return text;
}

std::string statusLine(char status) {
  return std::string(kStatusLabel) + std::string(statusText(status));
}

}  // namespace qwk
