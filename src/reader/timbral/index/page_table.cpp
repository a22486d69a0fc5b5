/*
 * Turns page starts into fixed-width number text and back; pages below 1 are neither stored nor
 * looked up.
 */
#include "reader/timbral/index/page_table.h"

#include "pc/text/numbers.h"

namespace reader {

std::string pageStartField(std::int64_t record) {
  std::string text = pc::fieldNumber(record);
  // 123456 loses its leading blank to fit; 1234567 is still too long and becomes empty.
  if (text.size() > kPageRecordLength && text[0] == ' ') text.erase(0, 1);
  if (text.size() > kPageRecordLength) text.clear();
  return text;
}

void PageTable::store(std::int64_t page, std::int64_t firstRecord) {
  if (page >= 1) file_.put(page, pageStartField(firstRecord));
}

std::int64_t PageTable::firstRecordOf(std::int64_t page) {
  if (page < 1) return 0;
  return pc::numericValue(file_.get(page));
}

}  // namespace reader
