// The tree controls of a dialog window: nodes added, the selection and the node pictures mirrored
// from the control's state onto the QTreeWidget.
#include "platform/qt/DialogWindow.h"
#include "platform/qt/Pictures.h"

#include <QSignalBlocker>
#include <QTreeWidget>

namespace tarvo::qt {

namespace {

QString toQt(const std::string& s) { return QString::fromStdString(s); }

QIcon imageListIcon(const ui::ImageList& list, int normal, int selected) {
    auto resource = [&](int index) {
        return index >= 0 && index < static_cast<int>(list.images.size()) ? list.images[index] : -1;
    };
    // Drawn at the view's icon size and device pixel ratio; the list's background colour is the
    // classic window colour under masked images, and the drawings bring their own transparency.
    return pictureIcon(resource(normal), resource(selected));
}

} // namespace

void DialogWindow::mirrorTreeItems(ui::Control& control, QWidget* w) {
    auto* tree = static_cast<QTreeWidget*>(w);
    auto& items = trees_[&control].items;
    // Nodes are only ever added, with ascending handles.
    for (auto h = static_cast<ui::TreeItem>(items.size() + 1);
         const ui::TreeNode* n = control.node(h); ++h) {
        auto* item = new QTreeWidgetItem(QStringList{toQt(n->text)});
        item->setData(0, Qt::UserRole, h);
        item->setIcon(0, imageListIcon(control.imageList(), n->image, n->selectedImage));
        if (n->parent == ui::kNoItem || n->parent > static_cast<ui::TreeItem>(items.size()))
            tree->addTopLevelItem(item);
        else
            items[n->parent - 1]->addChild(item);
        items.push_back(item);
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        const bool expanded = control.node(static_cast<ui::TreeItem>(i + 1))->expanded;
        if (items[i]->isExpanded() != expanded) items[i]->setExpanded(expanded);
    }
}

void DialogWindow::mirrorTreeSelection(ui::Control& control, QWidget* w) {
    auto* tree = static_cast<QTreeWidget*>(w);
    const QSignalBlocker blocker(tree);
    const auto& items = trees_[&control].items;
    const ui::TreeItem selected = control.selectedItem();
    if (selected == ui::kNoItem || selected > static_cast<ui::TreeItem>(items.size())) {
        tree->clearSelection();
        tree->setCurrentItem(nullptr);
        return;
    }
    QTreeWidgetItem* item = items[selected - 1];
    if (tree->currentItem() != item) tree->setCurrentItem(item);
    if (!item->isSelected()) item->setSelected(true);
    tree->scrollToItem(item);
}

void DialogWindow::mirrorTreeImages(ui::Control& control, QWidget* w) {
    auto* tree = static_cast<QTreeWidget*>(w);
    const ui::ImageList& list = control.imageList();
    tree->setIconSize(QSize(list.size, list.size));
    const auto& items = trees_[&control].items;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const ui::TreeNode* n = control.node(static_cast<ui::TreeItem>(i + 1));
        items[i]->setIcon(0, imageListIcon(list, n->image, n->selectedImage));
    }
}

} // namespace tarvo::qt
