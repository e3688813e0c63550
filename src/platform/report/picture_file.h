#pragma once

#include <QImage>
#include <QString>

namespace report {

// A picture read from a file: the image, or why it could not be read.
struct PictureFile {
    QImage image;
    QString error; // in Czech, naming the file; empty when the image was read
    bool notPicture = false; // the file is in no picture format the program reads (else damaged or unreadable)
};

// Reads a picture file (PNG, JPEG, BMP, …), turned as its orientation says. A damaged or
// truncated file gives an error naming it; the decoders' own English complaints (libpng writes
// its errors to the standard error by itself) are kept off the standard error while it reads.
PictureFile readPictureFile(const QString &path);

} // namespace report
