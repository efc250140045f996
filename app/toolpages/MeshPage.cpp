/*
 * Runs the mesh operations behind the tool page's buttons and builds the page itself. Changes to
 * the document go through applyMeshEdit(), which wraps them in an undo step, or in the running
 * drag session, and then brings counts, revisions and views up to date. Edits report how much they
 * changed, and editOrTell() turns a result of 0 into a message for the user. The primitives come
 * from one table that fills the combo box, labels the parameter fields and sets the ranges checked
 * when place() builds a mesh in the held region.
 */
#include "app/toolpages/MeshPage.h"

#include <algorithm>
#include <cstdint>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/Platform.h"
#include "app/dialogs/ExtrudeDialog.h"
#include "app/dialogs/UvEditorDialog.h"
#include "resources/ImageCache.h"
#include "app/toolpages/FieldNumbers.h"
#include "app/toolpages/PageLayout.h"
#include "core/TextureResolver.h"
#include "edit/Editor.h"
#include "edit/Selection.h"
#include "mesh/MeshExtrude.h"
#include "mesh/MeshPrimitives.h"
#include "resources/Options.h"
#include "tools/ToolContext.h"

namespace {
// Used twice: as the length limit of the name field and as the cut applied to the name before it
// is stored.
constexpr size_t kTypedNameLength = 63;

// Messages of the page; the first group are the editor's own words for an empty selection.
constexpr const char* kNoTriangles = "Secili ucgen yok!";
constexpr const char* kNoEdges = "Secili kenar yok!";
constexpr const char* kNoSharedSide = "Ortak kenari olan iki ucgen seciniz";
constexpr const char* kNoFlippableEdge = "Iki ucgen arasinda bir kenar seciniz";
constexpr const char* kNoBrushes = "Secili brush yok!";
constexpr const char* kNoPatches = "Secili patch yok!";
constexpr const char* kNeedRegion = "Once bir alan seciniz";
constexpr const char* kOnlyThreePoints = "Sadece 3 nokta secilmeli!";
constexpr const char* kZeroExtrusion = "Sifir uzunlukta uzatma\r\nyapilamaz!";
constexpr const char* kNoSelection = "Secim yok!";
constexpr const char* kManyNames = "Coklu mesh seciminin ismi \r\ndegistirilemez";
constexpr const char* kOnlyOneMesh = "Sadece bir tane mesh seciniz";
constexpr const char* kChooseMesh = "Bir mesh seciniz";
constexpr const char* kOneMeshTriangles = "Sadece Bir Tane Mesh'den\r\nucgen(ler) Seciniz";
constexpr const char* kNoTextureLoaded = "Mesh'in deseni yuklenmemis";

QString name(int control) { return QString("ctl%1").arg(control); }

// Without a message callback in the context the text is dropped, so callers need not check for
// one.
void tell(const ToolPageContext& context, const std::string& text) {
    if (context.showImportantMessage) context.showImportantMessage(text);
}

const TextureInfo& currentTexture(const ToolPageContext& context) {
    // Static, so the reference returned when there are no tools stays valid after the call.
    static const TextureInfo none;
    return context.tools ? context.tools->state.currentTexture : none;
}

// An edit that tells the user why when it changes nothing.
void editOrTell(const ToolPageContext& context, const char* caption, const char* refusal,
                const std::function<int(MapDocument&)>& edit) {
    // applyMeshEdit() also returns 0 when there is no selection to work on, so the user gets the
    // same refusal then.
    if (applyMeshEdit(context, caption, edit) == 0) tell(context, refusal);
}

// One parameter field of a primitive: its label (none: the field is disabled), the first value
// and the range the primitive can use.
struct PrimitiveField {
    const char* label;
    const char* initial;
    // Both ends are included. A field without a label has no range to check, and place() passes 0
    // for it.
    int least, most;
};
struct Primitive {
    // The text serves both as the combo box entry and as the name build_primitive() is called
    // with, so changing it in one place only would break the match.
    const char* kind;
    PrimitiveField fields[3];
};
// The combo box is filled in this order and its index is used directly as the index here.
constexpr Primitive kPrimitives[] = {
    {"Kutu", {{"X Bolme:", "1", 1, kMaxPrimitiveDivisions}, {"Y Bolme:", "1", 1, kMaxPrimitiveDivisions},
              {"Z Bolme:", "1", 1, kMaxPrimitiveDivisions}}},
    // Levels above the largest are lowered to it, so any positive level will do.
    {"Kure", {{"Detay:", "3", 1, INT32_MAX}, {nullptr, "", 0, 0}, {nullptr, "", 0, 0}}},
    {"Silindir", {{"Kat:", "3", 1, kMaxPrimitiveDivisions}, {"Kenar:", "8", 3, kMaxPrimitiveDivisions}, {nullptr, "", 0, 0}}},
    {"Yuzey", {{"X Bolme:", "4", 1, kMaxPrimitiveDivisions}, {"Y Bolme:", "4", 1, kMaxPrimitiveDivisions},
               {nullptr, "", 0, 0}}},
};
}  // namespace

// Returns what the edit reported, and 0 when there is no selection or the edit was not run. The
// count leaves the editor's call through the captured variable, since that call does not pass it
// on.
int applyMeshEdit(const ToolPageContext& context, const char* caption, const std::function<int(MapDocument&)>& edit) {
    if (!context.tools || !context.tools->selection) return 0;
    Selection& selection = *context.tools->selection;
    int changed = 0;
    // One undo step; the editor raises the revision when the step changed the document. Inside a
    // session (the UV editor) each edit replaces the last one within the session's one step.
    const auto change = [&] { changed = edit(selection.document); };
    // A session started by beginDrag() sends the edits to dragTo(), so they share its undo step;
    // otherwise the edit becomes a step of its own under the caption.
    if (context.tools->editor && context.tools->editor->dragging()) context.tools->dragTo(change);
    else context.tools->edit(caption, change);
    if (changed > 0) {
        // An edit may remove or create selected objects, so the counts are renewed before anything
        // reads them.
        selection.recount();
        // With an editor present the revision is already taken care of; touching the document
        // again would count the same change twice.
        if (!context.tools->editor) selection.document.touch();
        selection.document.touchSelection();
    }
    // Runs even when nothing changed, unlike the recount above.
    if (context.refresh) context.refresh();
    return changed;
}

void meshInvertTriangles(const ToolPageContext& context) {
    editOrTell(context, "Ucgenleri ters cevir", kNoTriangles, invert_triangles);
}

void meshSeparateSelection(const ToolPageContext& context) {
    // The texture is copied before the edit starts, and the lambda uses that copy while the
    // document changes.
    const TextureInfo texture = currentTexture(context);
    editOrTell(context, "Secimi ayir", kNoTriangles, [&](MapDocument& d) { return separate_selection(d, texture); });
}

void meshSplitEdges(const ToolPageContext& context) {
    editOrTell(context, "Kenarlari kir", kNoEdges, split_selected_edges);
}

// Starts from a selected edge, while meshFlipBetweenTriangles() finds the edge from two selected
// triangles; the refusals differ to match.
void meshFlipEdges(const ToolPageContext& context) {
    editOrTell(context, "Kenari dondur", kNoFlippableEdge, flip_selected_edge);
}

void meshFlipBetweenTriangles(const ToolPageContext& context) {
    editOrTell(context, "Ucgenleri cevir", kNoSharedSide, flip_between_selected_triangles);
}

void meshMakeTriangle(const ToolPageContext& context) {
    const TextureInfo texture = currentTexture(context);
    editOrTell(context, "Ucgen yap", kOnlyThreePoints, [&](MapDocument& d) {
        // The result is turned into a count for editOrTell(), so any outcome other than Made is
        // reported with the message about three points.
        return make_triangle(d, texture) == MakeTriangleResult::Made ? 1 : 0;
    });
}

// The request is checked before the edit begins, so a refused one leaves no undo step. Cancelling
// the dialog ends quietly, while a zero direction or too many steps is explained to the user.
void meshExtrude(const ToolPageContext& context, ExtrudeMode mode, QWidget* dialogParent) {
    const std::optional<ExtrudeRequest> request = RunExtrudeDialog(dialogParent, context.platform);
    if (!request) return;
    if (request->direction == Vector3{}) {
        tell(context, kZeroExtrusion);
        return;
    }
    if (request->steps > kMaxExtrudeSteps) {
        tell(context, "Kat Sayisi en fazla " + std::to_string(kMaxExtrudeSteps) + " olabilir");
        return;
    }
    const TextureInfo texture = currentTexture(context);
    // The refusal follows the mode: Edges works on selected edges, the other mode starts from
    // selected triangles.
    editOrTell(context, "Uzat", mode == ExtrudeMode::Edges ? kNoEdges : kNoTriangles, [&](MapDocument& d) {
        return extrude(d, request->direction, request->steps, mode, texture);
    });
}

void meshUvEditor(const ToolPageContext& context, QWidget* dialogParent) {
    if (!context.tools || !context.tools->selection) return;
    MapDocument& document = context.tools->selection->document;
    const Mesh* mesh = nullptr;
    // Exactly one mesh is needed because the editor shows a single texture. The count of 1 is also
    // what makes the mesh pointer usable below.
    if (meshesWithSelectedTriangles(document, &mesh) != 1) return tell(context, kOneMeshTriangles);
    if (mesh->textureSlot < 0) return tell(context, kNoTextureLoaded);
    UvEditorHooks hooks;
    hooks.document = &document;
    // The hooks hold the context by reference, so they must not outlive this call; the editor runs
    // modally within it.
    hooks.edit = [&context](const std::function<int(MapDocument&)>& change) { applyMeshEdit(context, "UV", change); };
    // The path is copied out of the mesh, which leaves the mesh pointer unused once editing has
    // begun.
    hooks.texturePath = mesh->texturePath;
    const std::string full = (context.options ? context.options->basepath : std::string()) + "/" + mesh->texturePath;
    // If there is no cache or the image cannot be loaded, the texture stays null; the editor then
    // warns with the path and edits nothing.
    if (context.imageCache)
        if (std::optional<ImageCache::View> image = context.imageCache->get(full)) {
            // The cached pixels are packed without padding, so the row length is given explicitly;
            // otherwise QImage expects rows aligned to 4 bytes, 16 instead of 15 for a width of 5.
            // This image only points at the cache's memory.
            const QImage bottomFirst(image->pixels, image->width, image->height, static_cast<qsizetype>(image->width) * 3,
                                     QImage::Format_BGR888);
            // Flipping puts the top row first, as the editor expects, and makes a copy of its own,
            // so the texture no longer depends on the cache's memory.
            hooks.texture = bottomFirst.mirrored(false, true);
        }
    // The whole session is one undo step.
    hooks.beginSession = [&context] { context.tools->beginDrag("UV duzenleme"); };
    // Ends the session that beginSession opened. In between, applyMeshEdit() finds the editor
    // dragging and sends each write to dragTo().
    hooks.endSession = [&context] { context.tools->endDrag(); };
    hooks.perspectiveAxes = context.perspectiveAxes;
    hooks.warn = [&context](const std::string& text) { tell(context, text); };
    // The hooks are moved into the editor, so this can be run only once.
    const auto run = [&] { return RunUvEditor(dialogParent, std::move(hooks)); };
    if (context.platform) context.platform->runDialog(kUvEditorDialog, run);
    else run();
    if (context.refresh) context.refresh();
}

void meshBrushesToMeshes(const ToolPageContext& context) {
    editOrTell(context, "Brushlari mesh yap", kNoBrushes, brushes_to_meshes);
}

void meshPatchesToMeshes(const ToolPageContext& context) {
    editOrTell(context, "Patchleri mesh yap", kNoPatches, patches_to_meshes);
}

MeshPage::MeshPage(const ToolPageContext& context, QWidget* parent) : ToolPage(191, context, parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(3);
    // Adds one named push button to a grid and connects its action; span is the number of columns
    // it covers.
    auto button = [this](QGridLayout* grid, int control, const char* caption, const char* tooltip, int row, int col,
                         std::function<void()> action, int span = 1) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name(control));
        b->setToolTip(tooltip);
        connect(b, &QPushButton::clicked, this, std::move(action));
        grid->addWidget(b, row, col, 1, span);
        return b;
    };

    // Primitives.
    auto* objects = new QGroupBox("Objeler", this);
    auto* objectGrid = new QGridLayout(objects);
    objectGrid->setSpacing(2);
    primitive_ = new QComboBox(this);
    primitive_->setObjectName(name(kMeshPrimitive));
    for (const Primitive& p : kPrimitives) primitive_->addItem(p.kind);
    objectGrid->addWidget(primitive_, 0, 0, 1, 2);
    // The controls' numbers are listed in field order, so index i means the same field here, in
    // the primitive table and in place().
    const int labelControls[3] = {kMeshLabel1, kMeshLabel2, kMeshLabel3};
    const int fieldControls[3] = {kMeshField1, kMeshField2, kMeshField3};
    for (int i = 0; i < 3; ++i) {
        labels_[i] = new QLabel(this);
        labels_[i]->setObjectName(name(labelControls[i]));
        fields_[i] = new QLineEdit(this);
        fields_[i]->setObjectName(name(fieldControls[i]));
        objectGrid->addWidget(labels_[i], i + 1, 0);
        objectGrid->addWidget(fields_[i], i + 1, 1);
    }
    button(objectGrid, kMeshPlace, "Koy", "Objeyi secimin icine yerlestir", 4, 0, [this] { place(); }, 2);
    column->addWidget(objects);
    // Connected only after the combo box was filled and the fields were made: adding the first
    // entry already changes the index, and choosePrimitive() writes to the labels and fields. The
    // direct call below therefore does the first fill.
    connect(primitive_, &QComboBox::currentIndexChanged, this, [this](int index) { choosePrimitive(index); });
    choosePrimitive(0);

    // Operations.
    auto* operations = new QGridLayout();
    operations->setSpacing(2);
    button(operations, kMeshInvert, "Ters Yon", "Secili ucgenleri ters cevir", 0, 0, [this] { meshInvertTriangles(context_); });
    button(operations, kMeshFlipTriangles, "Ucgenleri Cevir", "Secili iki ucgenin ortak kenarini dondur", 0, 1,
           [this] { meshFlipBetweenTriangles(context_); });
    button(operations, kMeshExtrudeBorders, "Uzat...", "Secili ucgenlerin sinirindaki olan kenarlari uzat", 1, 0,
           [this] { meshExtrude(context_, ExtrudeMode::TriangleBorders, this); });
    button(operations, kMeshMakeTriangle, "Ucgen Yap", "Secili uc noktadan bir ucgen olustur", 1, 1,
           [this] { meshMakeTriangle(context_); });
    button(operations, kMeshSeparate, "Secimi Ayir", "Secili ucgenleri ayri bir mesh haline getir", 2, 0,
           [this] { meshSeparateSelection(context_); });
    button(operations, kMeshSplitEdges, "Kenari Kir", "Secili kenarlari ortalarindan kir", 2, 1, [this] { meshSplitEdges(context_); });
    button(operations, kMeshFlipEdge, "Kenari Dondur", "Secili kenarlara sahip ucgenlerin ortak kenarini dondur", 3, 0,
           [this] { meshFlipEdges(context_); });
    button(operations, kMeshExtrudeEdges, "Secimi Ayir", "Secili kenarlari uzatarak ucgen olustur", 3, 1,
           [this] { meshExtrude(context_, ExtrudeMode::Edges, this); });
    button(operations, kMeshUvEditor, "UV Editor...", "Ayrintili desen koordinatlari icin UVEditor'u ac", 4, 0,
           [this] { meshUvEditor(context_, this); }, 2);
    column->addLayout(operations);

    // Display options.
    const struct {
        int control;
        const char* caption;
        const char* tooltip;
        // A pointer to the member of Options lets one loop read and change different options.
        bool Options::*option;
    } boxes[] = {
        {kMeshShowTriangles, "Ucgenleri Goster", "Meshlerin ucgenlerini perspektif goruntude goster", &Options::showmeshtris},
        {kMeshShowNames, "Isimleri Goster", "Meshlerin isimlerini goster", &Options::showmeshnames},
        {kMeshShowBackFaces, "Ters Yuzleri Goster", "Ters ucgenleri goster(siyah renk)", &Options::showbackfaces},
    };
    for (const auto& entry : boxes) {
        auto* box = new QCheckBox(entry.caption, this);
        box->setObjectName(name(entry.control));
        box->setToolTip(entry.tooltip);
        // Without options the box starts unchecked.
        box->setChecked(context_.options && context_.options->*entry.option);
        // Copied so that the handler does not refer to the table, which is gone once the
        // constructor returns.
        const auto option = entry.option;
        // clicked comes only from the user, so setting a box from code does not write the option
        // back.
        connect(box, &QCheckBox::clicked, this, [this, option](bool on) {
            if (context_.setOption) context_.setOption(option, on);
            refresh();
        });
        column->addWidget(box);
    }

    // Name and statistics.
    auto* naming = new QGroupBox("Isim", this);
    auto* nameGrid = new QGridLayout(naming);
    nameGrid->setSpacing(2);
    name_ = new QLineEdit(this);
    name_->setObjectName(name(kMeshName));
    name_->setMaxLength(static_cast<int>(kTypedNameLength));
    nameGrid->addWidget(name_, 0, 0, 1, 2);
    button(nameGrid, kMeshGetName, "Getir", "Secili mesh'in ismini ogren", 1, 0, [this] { getName(); });
    button(nameGrid, kMeshSetName, "Uygula", "Secili mesh'in ismini degistir", 1, 1, [this] { setName(); });
    column->addWidget(naming);
    auto* last = new QGridLayout();
    button(last, kMeshStatistics, "Istatistikler", "Secili mesh'in ozellik dokumu", 0, 0, [this] { statistics(); });
    button(last, kMeshClearLooseVertices, "Bos Koseleri Temizle", "Yardimci noktalari sil", 1, 0,
           [this] { clearLooseVertices(); });
    column->addLayout(last);
    column->addStretch(1);
    // Comes last, when the page has all its controls.
    fitToolBarWidth(*this);
}

// Null when there are no tools or no selection; callers test for this and return without a
// message.
MapDocument* MeshPage::document() const {
    return context_.tools && context_.tools->selection ? &context_.tools->selection->document : nullptr;
}

void MeshPage::choosePrimitive(int index) {
    // A combo box without a current entry reports -1, which must not reach the table.
    if (index < 0 || index >= static_cast<int>(std::size(kPrimitives))) return;
    for (int i = 0; i < 3; ++i) {
        const PrimitiveField& f = kPrimitives[index].fields[i];
        labels_[i]->setText(f.label ? f.label : "");
        // Choosing a primitive replaces whatever was typed with its first values. For "Kure" the
        // first field shows 3 and the other two are emptied and disabled.
        fields_[i]->setText(f.initial);
        fields_[i]->setEnabled(f.label != nullptr);
    }
}

void MeshPage::place() {
    // The region gives the new mesh its place and size, so it has to be held before anything else
    // is looked at.
    if (!context_.tools || context_.tools->state.regionState != ToolState::kRegionHeld) {
        tell(context_, kNeedRegion);
        return;
    }
    const int index = primitive_->currentIndex();
    if (index < 0 || index >= static_cast<int>(std::size(kPrimitives))) return;
    const Primitive& p = kPrimitives[index];
    int counts[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        if (!p.fields[i].label) continue;
        // Text that is not a number counts as 0, which lies below the smallest allowed value of
        // each labelled field and is therefore refused by the same range check.
        counts[i] = readFieldInt(fields_[i]->text()).value_or(0);
        if (counts[i] < p.fields[i].least || counts[i] > p.fields[i].most) {
            // The first field out of range stops the placing: 2 for "Kenar:" is below 3 and gets a
            // message naming the limits. Where the table allows any positive value, the message
            // shows kMaxSphereLevel instead of the huge number.
            tell(context_, std::string(p.fields[i].label) + " " + std::to_string(p.fields[i].least) + " ile " +
                               std::to_string(p.fields[i].most == INT32_MAX ? kMaxSphereLevel : p.fields[i].most) +
                               " arasinda olmali");
            return;
        }
    }
    const ToolState& state = context_.tools->state;
    const Vector3 &a = state.regionAnchor, &b = state.regionCorner;
    // The region may have been dragged in any direction, so the corners are sorted per axis: (64,
    // 0, 0) and (0, 32, 16) become lo (0, 0, 0) and hi (64, 32, 16).
    const Vector3 lo{std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
    const Vector3 hi{std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
    const TextureInfo texture = currentTexture(context_);
    applyMeshEdit(context_, "Obje koy", [&](MapDocument& d) {
        Mesh mesh;
        // The mesh is built in a local variable and added last, so a failed build returns 0 with
        // the document untouched. The test for entities comes first because the mesh is added to
        // the world entity.
        if (d.entities.empty() || !build_primitive(mesh, p.kind, counts[0], counts[1], counts[2], lo, hi)) return 0;
        mesh.texturePath = texture.texturePath;
        mesh.textureName = texture.textureName;
        mesh.textureSlot = textureResolver().load(mesh.texturePath);
        mesh.colour = randomMeshColour();
        d.world().addMesh(mesh);
        return 1;
    });
}

void MeshPage::getName() {
    const MapDocument* d = document();
    if (!d) return;
    std::string found;
    const int count = selected_mesh_name(*d, found);
    // For anything but one mesh the field shows a note in place of a name.
    name_->setText(count == 1 ? QString::fromStdString(found) : count == 0 ? "<SECIM YOK!>" : "<COKLU SECIM!>");
}

void MeshPage::setName() {
    const MapDocument* d = document();
    if (!d) return;
    std::string ignored;
    // Only the count matters here. Checking it before the edit keeps a refused rename from making
    // an undo step.
    const int count = selected_mesh_name(*d, ignored);
    if (count == 0) return tell(context_, kNoSelection);
    if (count > 1) return tell(context_, kManyNames);
    // The field limits characters while this limits the bytes of the UTF-8 text, so the stored
    // name never exceeds 63 bytes.
    const std::string typed = name_->text().toStdString().substr(0, kTypedNameLength);
    applyMeshEdit(context_, "Isim degistir", [&](MapDocument& doc) {
        set_selected_mesh_name(doc, typed);
        // Reports a change whenever it runs, even if the typed name equals the old one.
        return 1;
    });
}

void MeshPage::statistics() {
    const MapDocument* d = document();
    if (!d) return;
    // Set at the first selected mesh found and kept while the loop goes on counting, so it is
    // valid whenever the count is 1.
    const Mesh* chosen = nullptr;
    int count = 0;
    for (const Entity& e : d->entities)
        for (const Mesh& m : e.meshes)
            if (m.selected && count++ == 0) chosen = &m;
    if (count == 0) return tell(context_, kChooseMesh);
    if (count > 1) return tell(context_, kOnlyOneMesh);
    const std::string text =
        std::to_string(chosen->triangles.size()) + " ucgen, " + std::to_string(chosen->vertices.size()) + " kose";
    if (context_.platform)
        context_.platform->messageBox(this, text, "Mesh istatistikleri:", MessageIcon::Information, MessageButtons::Ok);
}

void MeshPage::clearLooseVertices() {
    // Called without a refusal text: when there are no loose vertices the result is 0, the
    // revisions stay as they are and the user is told nothing.
    applyMeshEdit(context_, "Bos koseleri temizle", [](MapDocument& d) {
        // The number has to be taken before clearing, since it is the result that tells
        // applyMeshEdit() whether something changed.
        const int removed = static_cast<int>(d.looseVertices.vertices.size());
        d.looseVertices.clear();
        return removed;
    });
}
