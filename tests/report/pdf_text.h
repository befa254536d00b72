// What pdftotext reads of a PDF, as a user's tools would.
#pragma once

#include <QProcess>
#include <QStringList>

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
