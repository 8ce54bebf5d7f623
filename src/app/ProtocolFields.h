#pragma once

struct MainFormControls;

// Makes the account's fields say what to type for the chosen protocol: the labels change, the
// fields of other protocols hide, and choosing SFTP or FTP moves the port between 22 and 21 when
// it was the other one's default.
class ProtocolFields {
public:
  explicit ProtocolFields(const MainFormControls& form);

private:
  void Show(int protocol);
  void ChangeDefaultPort(int protocol);

  const MainFormControls& form_;
};
