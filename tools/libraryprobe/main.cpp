// libraryprobe DATA_FOLDER: loads the library, the play statistics and the navigation tree as
// the player's start-up does and prints them. It works on a copy of the folder's databases
// and tree file, so the folder itself is never changed (the load drops rows of lost files,
// and a first start writes the tree). Exit status 1 when the folder cannot be read.

#include "core/UIText.h"
#include "core/VTConf.h"
#include "media/IMedia.h"
#include "media/IVTNode.h"
#include "media/MusicRecord.h"
#include "media/VTMediaData.h"
#include "media/VTMediaStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

void PrintNode(QTextStream& out, IVTNode* node, int depth) {
  out << QString(depth * 2, u' ') << node->GetName() << "  (type " << node->GetType() << ", "
      << node->GetMediaCount() << " songs";
  if (!node->GetCondition().isEmpty()) out << ", " << node->GetCondition();
  out << ")\n";
  for (IVTNode* child : *node->GetChildren()) PrintNode(out, child, depth + 1);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  SelectUIText(936);
  QTextStream out(stdout);
  if (app.arguments().size() != 2) {
    QTextStream(stderr) << "usage: libraryprobe DATA_FOLDER\n";
    return 2;
  }
  const QDir source(app.arguments().at(1));
  QTemporaryDir copy;
  if (!source.exists() || !copy.isValid()) {
    QTextStream(stderr) << "cannot read " << source.path() << "\n";
    return 1;
  }
  const QStringList files = source.entryList({QStringLiteral("*2.db*"), QStringLiteral("tree.xml")}, QDir::Files);
  for (const QString& file : files) QFile::copy(source.filePath(file), copy.filePath(file));

  CVTConf* conf = CVTConf::GetInstance();
  conf->m_strDataPath = copy.path() + u'/';
  const bool firstStart = !QFile::exists(conf->m_strDataPath + QStringLiteral("Tree2.db"));
  {
    CVTMediaData data;
    data.LoadLibrary();
    data.LoadPlayStats();
    if (firstStart) {
      data.LoadTreeXml(conf->m_strDataPath + QStringLiteral("tree.xml"));
    } else {
      conf->OpenDatabases();
      data.LoadTree();
    }
    out << "library songs: " << data.GetLocalMediaList()->size() << "\n";
    for (IMedia* song : *data.GetLocalMediaList()) {
      const MusicRecord& r = *song->GetRecord();
      out << "  " << r.Gid << "  " << r.Song << " / " << r.Artist << "  plays " << r.PlayCount << "  "
          << (r.LSrc.isEmpty() ? r.NSrc : r.LSrc) << "\n";
    }
    out << (firstStart ? "tree (first start, from tree.xml):\n" : "tree:\n");
    for (IVTNode* root : *data.GetRoots()) PrintNode(out, root, 1);
    conf->CloseDatabases();
  }
  return 0;
}
