/*
 * Builds chooser requests from a bare file type; opening and saving differ in title and mustExist.
 */
#include "app/Platform.h"

namespace {
// The type's case is kept: "STM" gives the pattern "*.STM".
FileChooserRequest requestFor(const std::string& type, const char* title, bool mustExist) {
    FileChooserRequest request;
    request.title = title;
    request.filterText = type + " Dosyalari(*." + type + ")";
    request.pattern = "*." + type;
    request.mustExist = mustExist;
    return request;
}
}  // namespace

FileChooserRequest openFileRequest(const std::string& type) {
    return requestFor(type, "DivuDire: Acilacak Dosya Sec", true);
}

FileChooserRequest saveFileRequest(const std::string& type) {
    return requestFor(type, "DivuDire: Kaydedilecek Dosya Sec", false);
}
