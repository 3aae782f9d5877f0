// The end of the desktop program removes the temporary files of saves that did not finish.

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <filesystem>
#include <fstream>

#include "app/quit_cleanup.h"
#include "io/output_file.h"

namespace {

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

class TestQuitCleanup : public QObject {
  Q_OBJECT

private slots:
  void quitRemovesTheFileOfASaveStillWriting() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::string target = dir.filePath(QStringLiteral("out.csv")).toStdString();
    std::ofstream(target, std::ios::binary) << "old";
    xylo::app::removeTemporaryFilesOnQuit(*QCoreApplication::instance());

    // The quit comes while a save has written part of its file.
    xylo::OutputFile save;
    std::string temp;
    QTimer::singleShot(0, [&] {
      QVERIFY(save.create(target));
      QVERIFY(save.write("partial"));
      temp = save.temporaryPath();
      QVERIFY(std::filesystem::exists(temp));
      QCoreApplication::quit();
    });
    QCoreApplication::exec();

    QVERIFY(!temp.empty());
    QVERIFY(!std::filesystem::exists(temp));
    QVERIFY(!save.commit());  // cut short: the old file stays
    QCOMPARE(contents(target), std::string("old"));
    QCOMPARE(std::distance(std::filesystem::directory_iterator(dir.path().toStdString()), {}), 1);
  }
};

QTEST_MAIN(TestQuitCleanup)
#include "test_quit_cleanup.moc"
