#pragma once

#include <QImage>
#include <QString>
#include <sys/types.h>

// A bitmap file read into a 24-bit picture (blue, green, red) a band of rows at a time, so that
// the first rows can be used while the rest is read. Uncompressed 24-bit files with rows from
// the top, as the capture file is written, are read in bands; any other kind is read whole when
// opened (bottom-up rows straight into the picture, other formats through the toolkit).
class BmpReader {
public:
  explicit BmpReader(const QString& path);
  ~BmpReader();
  BmpReader(const BmpReader&) = delete;
  BmpReader& operator=(const BmpReader&) = delete;

  // The picture, its rows from the first unread one on not yet filled in; null when the file is
  // no readable bitmap or is shorter than its header says.
  QImage& Picture() { return picture_; }
  // Fills in the rows [0, rows), through the pixels' address taken when the picture was made:
  // another thread may use the picture's rows read so far meanwhile. When the file fails, the
  // rest of the picture is made black and Failed() tells it.
  void ReadRows(int rows);
  bool Failed() const { return failed_; }

private:
  // False when the file is no uncompressed 24-bit bitmap, which the toolkit may still read.
  bool OpenPlain24();
  void Fail();

  int descriptor_ = -1;
  off_t pixels_ = 0;  // where the rows start in the file
  uchar* bits_ = nullptr;
  int rowsRead_ = 0;
  bool failed_ = false;
  QImage picture_;
};

// Reads a whole bitmap file into a 24-bit picture (blue, green, red). Null when unreadable.
QImage ReadBmp24(const QString& path);
