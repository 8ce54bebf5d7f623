#pragma once

#include <QString>
#include <QStringList>
#include <stdexcept>

// The camera as the rest of the program sees it: list the drivers, select one, start the live
// preview, grab the current frame and write it as a bitmap file. Releasing is destruction.
class CaptureDevice {
public:
  virtual ~CaptureDevice() = default;

  // At most 10 entries, each the driver's name, a blank and its version text; an entry's
  // position is its driver index.
  virtual QStringList ListCaptureDrivers() = 0;
  // Disconnects the current driver unless the index is the same; an index without a driver
  // becomes -1.
  virtual void SetDriverIndex(int index) = 0;
  virtual int DriverIndex() const = 0;
  // Connects the selected driver and starts the live picture; raises one of the errors below.
  virtual void StartVideoPreview() = 0;
  // Takes the current frame into the frame buffer. No when no driver is connected.
  virtual bool GrabLiveFrame() = 0;
  // Writes the frame buffer as a complete bitmap file to SingleImageFile; no means nothing was
  // written.
  virtual bool SaveFrameToFile() = 0;
  virtual void SetSingleImageFile(const QString& path) = 0;
  virtual QString SingleImageFile() const = 0;
};

class ENoDriverException : public std::runtime_error {
public:
  // With the step that gets a picture: the list's choice takes effect at the next start.
  ENoDriverException()
      : std::runtime_error("No capture driver selected. Plug in a camera, choose it in the list "
                           "under the picture and start Lorvex again.") {}
};

class ENoCapWindowException : public std::runtime_error {
public:
  ENoCapWindowException() : std::runtime_error("Can not create capture window") {}
};

class ENotConnectException : public std::runtime_error {
public:
  ENotConnectException()
      : std::runtime_error("Can not connect capture driver with capture window") {}
};
