// "Новый шаблон": the description and picture of a template being saved.
#include "designer/ui/designer_dialogs.h"
#include "designer/ui/dialog_helpers.h"
#include "designer/wizard_layout.h"
#include "platform/ui/file_dialogs.h"
#include "report/report.h"
#include "report/report_objects.h"

#include <QtWidgets/QGroupBox>
#include <QtWidgets/QPlainTextEdit>

// The file is written only after the description dialog is accepted; on cancel nothing is written
// and the result is false.
bool SaveReportAsTemplate(TfrReport &report, const QString &path, QWidget *parent)
{
    QStringList description;
    QByteArray picture;
    if (!AskTemplateDescription(description, picture, parent))
        return false;
    report.SaveTemplateFile(path, description, picture);
    return true;
}

bool AskTemplateDescription(QStringList &description, QByteArray &picture, QWidget *parent)
{
    QDialog form(parent);
    form.setWindowTitle(QStringLiteral("Новый шаблон"));
    auto *layout = new QVBoxLayout(&form);
    auto *label = new QLabel(QStringLiteral("&Комментарий"), &form);
    auto *memo = Named<QPlainTextEdit>(&form, "Memo1");
    label->setBuddy(memo);
    auto *box = new QGroupBox(QStringLiteral("Картинка"), &form);
    auto *bl = new QHBoxLayout(box);
    auto *image = PictureBox(box, "Image1", 86, 87);
    auto *browse = Named<QPushButton>(box, "BrowseButton", QStringLiteral("&Обзор..."));
    bl->addWidget(image);
    bl->addWidget(browse);
    layout->addWidget(label);
    layout->addWidget(memo);
    layout->addWidget(box);
    layout->addLayout(OkCancelRow(&form));
    // Holds the bytes of the last picture read successfully; a cancelled or failed browse keeps
    // the earlier one.
    QByteArray chosen;
    QObject::connect(browse, &QPushButton::clicked, &form, [&] {
        // Only .bmp files are offered.
        const QString file = GetOpenFileName(&form, {}, {}, {{QStringLiteral("Рисунок ВМР (*.bmp)"), {"*.bmp"}}}, nullptr);
        TfrPicture read;
        // An empty file name means the user cancelled.
        if (file.isEmpty() || !ReadPictureFile(file, read))
            return;
        chosen = read.Data;
        ShowPicture(image, chosen, false);
    });
    memo->setFocus();
    if (form.exec() != QDialog::Accepted)
        return false;
    const QString text = memo->toPlainText();
    // Empty text gives no description lines; otherwise each line break starts a new line.
    description = text.isEmpty() ? QStringList() : text.split(u'\n');
    // Stays empty when the user never picked a picture.
    picture = chosen;
    return true;
}
