#pragma once

#include <QColor>
#include <QSize>
#include <QString>
#include <QStringList>

// The pictures the benchmarks step through, made afresh in each run: JPEG
// files of photo size whose noise keeps them as large as real photographs,
// or PNG files whose noise keeps them from compressing, each with a tint of
// its own so that a grab of the view tells them apart.
namespace PictureFixtures {

// The tint of picture i of count; neighbours differ clearly.
QColor tint(int i, int count);

// The name of picture i (from 0), which sorts naturally by i.
QString pictureName(int i, const QString &suffix = QStringLiteral("jpg"));

// Writes count pictures into folder, JPEG or PNG by the suffix of their
// names; false if one could not be written.
bool makePictures(const QString &folder, int count, QSize size,
                  const QString &suffix = QStringLiteral("jpg"));

// Fills folder with files hard-linked to the count pictures of source, file k
// (from 0) to picture k % count, so that a huge folder costs no disk space
// and still holds real pictures. False if a link could not be made.
bool makeLargeFolder(const QString &folder, const QString &source, int count, int files);

// The tint of file k of a large folder made from count pictures.
QColor largeFolderTint(int k, int count);

} // namespace PictureFixtures
