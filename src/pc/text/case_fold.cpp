#include "pc/text/case_fold.h"

namespace pc {

std::string foldCaseCp437(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = foldCaseCp437(c);
  return out;
}

std::string upperCp437(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = upperCp437(c);
  return out;
}

}  // namespace pc
