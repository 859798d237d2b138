/*
 * Routes every question of core code to the one installed TPrompt, a file-wide pointer that
 * SetPrompt swaps and returns so an installer can restore the one before it. With no prompt
 * installed, boxes log their text and return the first button's answer, beeps do nothing and text
 * questions are cancelled. TScriptedPrompt answers from its queues and records each question.
 */
#include "platform/prompt.h"

#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>

const QString ApplicationTitle = QStringLiteral("Zyr \"Ворбаль\"");

namespace {
TPrompt *g_prompt = nullptr;
}

// Only the button bits count: YesNoCancel | IconWarning is 0x33, masked to 0x3, giving idYes; Ok,
// OkCancel and any other set give idOk.
int FirstButtonAnswer(int flags)
{
    switch (flags & mb::ButtonsMask) {
    case mb::YesNo:
    case mb::YesNoCancel:
        return idYes;
    default:
        return idOk;
    }
}

namespace {
// The box through the prompt in force, with a help button when a topic is given.
int AskPrompt(const QString &text, const QString &givenCaption, int flags, std::optional<int> helpTopic)
{
    const QString &caption = givenCaption.isEmpty() ? ApplicationTitle : givenCaption;
    if (g_prompt)
        return helpTopic ? g_prompt->HelpMessageBox(text, caption, flags, *helpTopic)
                         : g_prompt->MessageBox(text, caption, flags);
    qWarning().noquote() << caption << ":" << text;
    return FirstButtonAnswer(flags);
}
} // namespace

int ShowMessageBox(const QString &text, const QString &caption, int flags)
{
    return AskPrompt(text, caption, flags, std::nullopt);
}

int ShowHelpMessageBox(const QString &text, const QString &caption, int flags, int helpTopic)
{
    return AskPrompt(text, caption, flags, helpTopic);
}

void Beep()
{
    if (g_prompt)
        g_prompt->Beep();
}

bool InputQuery(const QString &caption, const QString &prompt, QString &value)
{
    return g_prompt && g_prompt->InputQuery(caption, prompt, value);
}

bool ConfirmReplace(const QStringList &files, const QString &caption)
{
    // A folder of the name is no file the save could replace: its write
    // fails and says so.
    QStringList existing;
    // Each existing name is listed once, compared by exact spelling.
    for (const QString &file : files)
        if (const QFileInfo info(file); info.exists() && !info.isDir() && !existing.contains(file))
            existing << file;
    if (existing.isEmpty())
        return true;
    QStringList named;
    for (const QString &file : existing)
        named << u'«' + QDir::toNativeSeparators(file) + u'»';
    const QString text = existing.size() == 1
                             ? LookupText("Файл %1 уже существует.\nЗаменить его?").arg(named.first())
                             : LookupText("Файлы %1 уже существуют.\nЗаменить их?").arg(named.join(u", "));
    // Without a prompt installed the answer is idYes, so the check passes and the files are
    // replaced.
    return ShowMessageBox(text, caption, mb::YesNo | mb::IconWarning | mb::DefaultButton2) == idYes;
}

TPrompt *SetPrompt(TPrompt *prompt)
{
    TPrompt *previous = g_prompt;
    g_prompt = prompt;
    return previous;
}

int TScriptedPrompt::MessageBox(const QString &text, const QString &caption, int flags)
{
    // Each box is recorded with topic 0 before it is answered; after Answer(idNo), a first YesNo
    // box gets idNo and a second gets idYes.
    Asked.push_back({text, caption, flags, 0});
    if (m_answers.empty())
        return FirstButtonAnswer(flags);
    const int answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

int TScriptedPrompt::HelpMessageBox(const QString &text, const QString &caption, int flags, int helpTopic)
{
    const int answer = MessageBox(text, caption, flags);
    // The entry MessageBox just pushed gets the topic.
    Asked.back().HelpTopic = helpTopic;
    return answer;
}

bool TScriptedPrompt::InputQuery(const QString &caption, const QString &prompt, QString &value)
{
    // The starting text is recorded before an answer overwrites it; on cancel, value keeps it.
    Queried.push_back({caption, prompt, value});
    if (m_texts.empty())
        return false;
    std::optional<QString> text = std::move(m_texts.front());
    m_texts.pop_front();
    if (!text)
        return false;
    value = *text;
    return true;
}
