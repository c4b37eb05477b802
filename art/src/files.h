#pragma once

// Writing the drawn files: the same image gives the same bytes on every run.

#include <QByteArray>
#include <QImage>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

namespace art {

QByteArray png(const QImage& image);
// Writes the bytes, making the folders on the way; throws when it cannot.
void write(const QString& path, const QByteArray& bytes);
// Removes the pictures below `folder` that are not in `written` (absolute paths): pictures this
// program no longer draws would stay behind and be listed nowhere.
void removeStale(const QString& folder, const QSet<QString>& written);

// A program's run on its one argument, FOLDER, made absolute: the usage (exit status 2) when the
// arguments are not that, and the failure said on standard error (status 1) when `run` throws.
int runOnFolder(const QStringList& arguments, const char* usage,
                const std::function<int(const QString& folder)>& run);

} // namespace art
