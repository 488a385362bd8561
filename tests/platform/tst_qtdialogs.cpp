/*
 * Drives QtDialogs through real modal dialogs and checks what they show and what the calls return.
 * A test first arms answerNextDialog and then makes the blocking call, because nothing after that
 * call runs until the dialog closes. The armed timer fires inside the dialog's own event loop,
 * copies titles and defaults into locals of the test and closes the dialog, which lets the call
 * return. answered_ then tells a dialog that was answered from a call that came back without one.
 */
#include "platform/ui/qtdialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtPrintSupport/qtprintsupportglobal.h>
#include <functional>

using namespace Qt::StringLiterals;

// The real Qt dialogs behind the dialog layer: their titles, prompts and
// defaults, answered from a timer while their modal loop runs.
class tst_QtDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void openDialogOffersEveryFile();
    void printerDialogIsTitledPageSetup();
    void inputBoxAsksForTheName_data();
    void inputBoxAsksForTheName();
    void questionDefaultsToNo();

private:
    // Runs the answer on the next modal dialog once it is up; gives up after
    // a bounded time, so a dialog that never appears fails the test instead
    // of hanging it.
    void answerNextDialog(const std::function<void(QWidget *)> &answer)
    {
        // A test may arm this twice, and a true left from the first dialog would hide that the
        // second never came.
        answered_ = false;
        auto *poll = new QTimer(this);
        poll->setInterval(10);
        int attempts = 0;
        // The count is copied into the mutable closure and kept there between ticks. At 10 ms a
        // tick, the 501st tick without a dialog ends the polling after about five seconds, with
        // answered_ still false.
        connect(poll, &QTimer::timeout, this, [this, poll, attempts, answer]() mutable {
            if (QWidget *dialog = QApplication::activeModalWidget()) {
                // The timer is still emitting the signal that runs this code, so it is deleted
                // later. It stops before the answer runs, since an answer may process events and
                // let it tick again.
                poll->deleteLater();
                poll->stop();
                answered_ = true;
                answer(dialog);
            } else if (++attempts > 500) {
                poll->deleteLater();
                poll->stop();
            }
        });
        poll->start();
    }

    bool answered_ = false;
};

void tst_QtDialogs::openDialogOffersEveryFile()
{
    QTemporaryDir dir;
    const QString picture = dir.filePath(u"notes.txt"_s);
    QFile file(picture);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    QtDialogs dialogs;
    QString title;
    QStringList filters;
    answerNextDialog([&](QWidget *widget) {
        auto *dialog = qobject_cast<QFileDialog *>(widget);
        title = widget->windowTitle();
        if (dialog) {
            filters = dialog->nameFilters();
            dialog->selectFile(picture);
            // QFileDialog's accept is protected; the call through QDialog still reaches it, as it
            // is virtual.
            static_cast<QDialog *>(dialog)->accept();
        }
    });
    QCOMPARE(dialogs.ShowOpen(), picture);
    QVERIFY(answered_);
    QCOMPARE(title, u"Open"_s);
    QCOMPARE(filters.size(), 1);
    QVERIFY2(filters.first().contains(u"(*)"_s), qPrintable(filters.first()));

    answerNextDialog([](QWidget *widget) { static_cast<QDialog *>(widget)->reject(); });
    QCOMPARE(dialogs.ShowOpen(), QString());
    QVERIFY(answered_);
}

void tst_QtDialogs::printerDialogIsTitledPageSetup()
{
#if QT_CONFIG(printdialog)
    QtDialogs dialogs;
    QString title;
    answerNextDialog([&](QWidget *widget) {
        title = widget->windowTitle();
        static_cast<QDialog *>(widget)->reject();
    });
    dialogs.ShowPrinter();
    QVERIFY(answered_);
    QCOMPARE(title, u"Page Setup"_s);
#else
    QSKIP("This Qt has no printer dialog.");
#endif
}

void tst_QtDialogs::inputBoxAsksForTheName_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("expected");
    // The answer types b in both rows, so Cancel also shows that typed text is dropped.
    QTest::newRow("OK") << true << u"b"_s;
    QTest::newRow("Cancel") << false << QString();
}

void tst_QtDialogs::inputBoxAsksForTheName()
{
    QFETCH(bool, accept);
    QFETCH(QString, expected);
    QtDialogs dialogs;
    QString title;
    QString label;
    // A value the dialog would not offer: the last comparison, with an empty string, fails if the
    // field was never read.
    QString offered = u"unset"_s;
    answerNextDialog([&](QWidget *widget) {
        title = widget->windowTitle();
        if (auto *input = qobject_cast<QInputDialog *>(widget)) {
            label = input->labelText();
            offered = input->textValue();
            input->setTextValue(u"b"_s);
            accept ? input->accept() : input->reject();
        }
    });
    QCOMPARE(dialogs.InputBox(u"enter the name"_s), expected);
    QVERIFY(answered_);
    QCOMPARE(title, u"Lumora"_s);
    QCOMPARE(label, u"enter the name"_s);
    QCOMPARE(offered, QString());
}

void tst_QtDialogs::questionDefaultsToNo()
{
    QtDialogs dialogs;
    QString title;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    answerNextDialog([&](QWidget *widget) {
        title = widget->windowTitle();
        if (auto *box = qobject_cast<QMessageBox *>(widget)) {
            defaultButton = box->standardButton(box->defaultButton());
            // Yes is not the default, so a true result must come from this click; the second
            // dialog gets only Enter and has to return false.
            box->button(QMessageBox::Yes)->click();
        }
    });
    QVERIFY(dialogs.askYesNo(u"Replace it?"_s));
    QVERIFY(answered_);
    QCOMPARE(title, u"Lumora"_s);
    QCOMPARE(defaultButton, QMessageBox::No);

    // Enter takes the default.
    answerNextDialog([](QWidget *widget) { QTest::keyClick(widget, Qt::Key_Return); });
    QVERIFY(!dialogs.askYesNo(u"Replace it?"_s));
    QVERIFY(answered_);
}

QTEST_MAIN(tst_QtDialogs)
#include "tst_qtdialogs.moc"
