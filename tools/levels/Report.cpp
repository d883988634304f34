/*
 * Turns report rows into one table, either Markdown or plain text with aligned columns. Each row
 * becomes an array of cells in a fixed column order, which the headings and the alignment flags
 * share. Markdown is written in one pass, as the reader's renderer lines it up. Plain text needs
 * two: the first finds the widest cell of each column, the second pads to it.
 */
#include "Report.h"

#include <algorithm>
#include <array>

namespace levels {

namespace {

// Cells, HEADINGS and NUMERIC must change together with this. An array given too few values still
// compiles and leaves the rest empty or false.
constexpr size_t COLUMNS = 13;

std::array<std::string, COLUMNS> Cells(const ReportRow& r) {
    return {r.level, r.title,  r.obstacles, r.kind,  r.result, r.frames, r.score,
            r.hash,  r.loadMs, r.medianUs,  r.p99Us, r.peakMb, r.wallS};
}

const std::array<std::string, COLUMNS> HEADINGS = {"level",  "title",   "obstacles",  "replay",  "result",
                                                   "frames", "score",   "state hash", "load ms", "median µs",
                                                   "p99 µs", "peak MB", "wall s"};

/// Columns of figures read best aligned to the right.
constexpr std::array<bool, COLUMNS> NUMERIC = {true,  false, false, false, false, true, true,
                                               false, true,  true,  true,  true,  true};

/// Width on screen: code points, not bytes ("×", "µ").
size_t Width(const std::string& s) {
    // In UTF-8 the bytes after the first of a character have the form 10xxxxxx and are left out.
    // "µs" is three bytes but counts as 2.
    return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

std::string Pad(const std::string& s, size_t width, bool right) {
    // The min keeps the unsigned subtraction from wrapping when the text is wider than the column;
    // the padding is then empty.
    std::string pad(width - std::min(width, Width(s)), ' ');
    return right ? pad + s : s + pad;
}

std::string MarkdownCell(std::string s) {
    std::string out;
    for (char c : s) {
        // A bare bar would end the cell and shift the rest of the row.
        if (c == '|') {
            out += "\\|";
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

std::string FormatReport(const std::vector<ReportRow>& rows, bool markdown) {
    std::string out;
    if (markdown) {
        auto line = [&](const std::array<std::string, COLUMNS>& cells) {
            out += "|";
            for (const std::string& c : cells) {
                out += ' ';
                out += MarkdownCell(c);
                out += " |";
            }
            out += "\n";
        };
        line(HEADINGS);
        out += "|";
        for (size_t i = 0; i < COLUMNS; ++i) {
            // The colon at the end of the dashes makes Markdown align that column to the right.
            out += NUMERIC[i] ? "---:|" : "---|";
        }
        out += "\n";
        for (const ReportRow& r : rows) {
            line(Cells(r));
        }
        return out;
    }
    std::array<size_t, COLUMNS> widths{};
    for (size_t i = 0; i < COLUMNS; ++i) {
        widths[i] = Width(HEADINGS[i]);
    }
    for (const ReportRow& r : rows) {
        auto cells = Cells(r);
        for (size_t i = 0; i < COLUMNS; ++i) {
            widths[i] = std::max(widths[i], Width(cells[i]));
        }
    }
    auto line = [&](const std::array<std::string, COLUMNS>& cells) {
        std::string text;
        for (size_t i = 0; i < COLUMNS; ++i) {
            if (i > 0) {
                text += "  ";
            }
            text += Pad(cells[i], widths[i], NUMERIC[i]);
        }
        // Cuts the padding left at the end of a line. If the line is all spaces, the search gives
        // npos, adding 1 wraps to 0, and an empty line remains.
        out += text.substr(0, text.find_last_not_of(' ') + 1) + "\n";
    };
    line(HEADINGS);
    for (const ReportRow& r : rows) {
        line(Cells(r));
    }
    return out;
}

} // namespace levels
