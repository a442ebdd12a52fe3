#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class VersionInfo;

namespace Ui {
class AboutDialog;
}

// The maker's contact details the About window shows.
struct MakerContacts
{
    QString mail;   // an e-mail address, without "mailto:"
    QString web;    // a web address
    QString notice; // one line of text

    // The ones this program was built with.
    static MakerContacts compiledIn();
};

// The About window ("О программе"): product name, title, version and the maker's contacts. Clicking the
// e-mail address starts a message in the user's mail program, clicking the web address opens it in the
// browser; when the desktop cannot do either, nothing is said.
class AboutDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AboutDialog(const VersionInfo& version, const MakerContacts& maker = MakerContacts::compiledIn(),
                         QWidget* parent = nullptr);
    ~AboutDialog() override;

private:
    std::unique_ptr<Ui::AboutDialog> m_ui;
};
