/*
 * Splits a path at its slashes and turns each piece into a typed segment for the matcher, stopping
 * at the first malformed piece. On an error the pattern keeps the segments parsed so far, so use
 * it only when the returned text is empty.
 */
#include "engine/automation/PathQuery.h"

#include <charconv>

namespace eng::automation {

std::string parsePath(std::string_view path, PathPattern& out) {
    out.segments.clear();
    if (path.empty()) return "empty path";
    std::size_t start = 0;
    // The bound includes path.size() so that "a/" yields a final empty piece and is refused, as
    // "/a" and "a//b" are.
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        std::string_view s =
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (s.empty()) return "empty name in path '" + std::string(path) + "'";
        PathSegment seg;
        if (s == "*") {
            seg.kind = PathSegment::Kind::Star;
        } else if (s == "**") {
            seg.kind = PathSegment::Kind::DoubleStar;
        } else if (s.front() == '@') {
            if (out.segments.empty()) return "'" + std::string(s) + "' needs a node before it";
            seg.kind = PathSegment::Kind::Field;
            std::string_view f = s.substr(1);
            auto open = f.find('[');
            if (open != std::string_view::npos) {
                // For "@f[2]", f is "f[2]" and open is 1, so the number has length 4 - 1 - 2 = 1.
                // The closing bracket test also keeps that length from going below zero.
                if (f.back() != ']') return "bad index in '" + std::string(s) + "'";
                std::string_view num = f.substr(open + 1, f.size() - open - 2);
                int idx = -1;
                auto [p, ec] = std::from_chars(num.data(), num.data() + num.size(), idx);
                // Negative numbers are refused because -1 marks a segment without an index.
                if (num.empty() || ec != std::errc() || p != num.data() + num.size() || idx < 0)
                    return "bad index in '" + std::string(s) + "'";
                seg.index = idx;
                f = f.substr(0, open);
            }
            if (f.empty()) return "field name missing in '" + std::string(s) + "'";
            seg.text = std::string(f);
        } else {
            seg.text = std::string(s);
        }
        out.segments.push_back(std::move(seg));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return {};
}

}  // namespace eng::automation
