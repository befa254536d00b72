// What pdftotext reads of a PDF, as a user's tools would.
#pragma once

#include <QProcess>
#include <QStringList>

#include <cstring>
#include <string>
#include <vector>

// The text of a PDF laid out as on the page, its pages separated by form feeds.
inline std::string PdfText(const std::string& path) {
    QProcess reader;
    reader.start("pdftotext", {"-layout", QString::fromStdString(path), "-"});
    if (!reader.waitForFinished(30'000))
        return "";
    return reader.readAllStandardOutput().toStdString();
}

inline std::vector<std::string> PdfPages(const std::string& path) {
    std::vector<std::string> pages;
    const std::string text = PdfText(path);
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\f', start), text.size());
        pages.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pages;
}

// Where pdftotext finds each word on its page, in millimetres from the paper's top-left corner.
struct PdfWord {
    std::size_t page = 0;
    std::string text;
    double left = 0, top = 0, right = 0, bottom = 0;
};

inline std::vector<PdfWord> PdfWords(const std::string& path) {
    QProcess reader;
    reader.start("pdftotext", {"-bbox", QString::fromStdString(path), "-"});
    if (!reader.waitForFinished(30'000))
        return {};
    std::vector<PdfWord> words;
    std::size_t page = 0;
    constexpr double MmPerPoint = 25.4 / 72;
    for (const QString& line : QString::fromUtf8(reader.readAllStandardOutput()).split('\n')) {
        if (line.trimmed().startsWith("<page "))
            ++page;
        const QString row = line.trimmed();
        if (!row.startsWith("<word "))
            continue;
        const auto number = [&](const char* name) {
            const qsizetype at = row.indexOf(QString(name) + "=\"") + qsizetype(std::strlen(name)) + 2;
            return row.mid(at, row.indexOf('"', at) - at).toDouble() * MmPerPoint;
        };
        const qsizetype start = row.indexOf('>') + 1;
        words.push_back({page - 1, row.mid(start, row.lastIndexOf("</word>") - start).toStdString(), number("xMin"),
                         number("yMin"), number("xMax"), number("yMax")});
    }
    return words;
}
