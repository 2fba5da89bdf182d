#include "frontend/core/output_proposal.h"

#include <cstddef>

namespace kivo::gui {
namespace {

// The next code point of UTF-8 text from `at`, which moves past it; a malformed byte reads as
// itself.
char32_t NextCodePoint(const std::string& text, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at++]);
    int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    char32_t code = more == 3   ? lead & 0x07u
                    : more == 2 ? lead & 0x0Fu
                    : more      ? lead & 0x1Fu
                                : lead;
    for (; more > 0 && at < text.size(); --more) {
        code = (code << 6) | (static_cast<unsigned char>(text[at++]) & 0x3Fu);
    }
    return code;
}

// White space as Qt's trimming counts it: the ASCII blanks and controls 9 to 13, NEL,
// no-break space and the Unicode separators.
bool IsWhiteSpace(char32_t code) {
    if ((code >= 0x09 && code <= 0x0D) || code == 0x20 || code == 0x85 || code == 0xA0) {
        return true;
    }
    return code == 0x1680 || (code >= 0x2000 && code <= 0x200A) || code == 0x2028 ||
           code == 0x2029 || code == 0x202F || code == 0x205F || code == 0x3000;
}

bool IsBlank(const std::string& text) {
    for (std::size_t at = 0; at < text.size();) {
        if (!IsWhiteSpace(NextCodePoint(text, at))) return false;
    }
    return true;
}

}  // namespace

bool MayProposeOutputDirectory(const std::string& shown, const std::string& lastProposal) {
    return IsBlank(shown) || (!lastProposal.empty() && shown == lastProposal);
}

std::string ProposedOutputDirectory(const std::vector<std::string>& listedFiles) {
    if (listedFiles.empty()) return {};
    const std::string& first = listedFiles.front();
    const std::size_t slash = first.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return first.substr(0, slash);
}

}  // namespace kivo::gui
