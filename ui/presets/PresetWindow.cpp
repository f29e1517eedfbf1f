/*
 * Shows a category list beside a preset list and keeps both in step with the manager's current
 * preset. Choosing a category makes CategoryModel refill PresetModel and update the preset list.
 * Pressing a preset row loads it through the manager, whose announcement comes back by the
 * follower to showCurrentPreset(), which moves the selections. PresetModel holds its own copy of
 * the rows, so a new category has to reach it before updateContent() makes the list box ask again.
 */
#include "ui/presets/PresetWindow.h"

#include "ui/look/ColourIds.h"
#include "ui/look/InterfaceFont.h"
#include "ui/presets/PresetPanel.h"

namespace tarnoaudio
{
namespace
{
constexpr int topBand = 12; // the strip above the lists

/** A row's name, as both lists draw it: a name too long for the row ends in
    an ellipsis inside it rather than being cut at the list's edge. */
void drawRowText (juce::Graphics& g, const juce::String& text, juce::Colour colour, int width, int height)
{
    g.setColour (colour);
    g.setFont (interfaceFont().withPointHeight (11.0f));
    g.drawFittedText (text.toLowerCase(), { 10, 0, juce::jmax (0, width - 20), height }, juce::Justification::centredLeft, 1, 1.0f);
}

/** Where the listed preset with that file stands, or -1 (exact: two files
    may differ only in case). */
int indexOfFile (const juce::Array<PresetManager::Preset>& presets, const juce::File& file)
{
    for (int i = 0; i < presets.size(); ++i)
        if (presets.getReference (i).file == file)
            return i;

    return -1;
}

/** The category's row: its own text, else the same text in another case. */
int indexOfCategory (const juce::StringArray& categories, const juce::Identifier& category)
{
    const auto exact = categories.indexOf (category.toString());
    return exact >= 0 ? exact : categories.indexOf (category.toString(), true);
}

} // namespace

//==============================================================================
PresetWindow::PresetModel::PresetListComp::PresetListComp (const PresetManager::Preset& p, PresetManager& m)
    : preset (p), manager (&m)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void PresetWindow::PresetModel::PresetListComp::mouseDown (const juce::MouseEvent&)
{
    // The load tells the browser at once, which may give this very row
    // another preset or delete it: it loads a copy and touches nothing after.
    const auto toLoad = preset;
    manager->loadPreset (toLoad);
}

void PresetWindow::PresetModel::PresetListComp::paint (juce::Graphics& g)
{
    drawRowText (g, preset.name.toString(), findColour (selected ? presetListSelectedTextColourId : presetListTextColourId, true), getWidth(), getHeight());
}

//==============================================================================
PresetWindow::PresetModel::PresetModel (PresetManager& m)
    : manager (&m)
{
    setCategory (manager->getCurrentPreset().category);
    manager->addListener (this);
}

PresetWindow::PresetModel::~PresetModel()
{
    manager->removeListener (this);
}

int PresetWindow::PresetModel::getNumRows()
{
    // Counts the stored list, the same one refreshComponentForRow() reads, so a row below this
    // count has a preset behind it.
    return presets.size();
}

juce::Component* PresetWindow::PresetModel::refreshComponentForRow (int row, bool isRowSelected, juce::Component* existing)
{
    auto* rowComponent = dynamic_cast<PresetListComp*> (existing);

    // The list box hands over ownership of the component it passes in: it must come back for reuse
    // or be deleted. A row past the end, or a component of another type, is deleted here; deleting
    // a null one does nothing.
    if (rowComponent == nullptr || ! juce::isPositiveAndBelow (row, presets.size()))
    {
        delete existing;
        rowComponent = nullptr;
    }

    if (! juce::isPositiveAndBelow (row, presets.size()))
        return nullptr;

    if (rowComponent == nullptr)
        rowComponent = new PresetListComp (presets.getReference (row), *manager);
    else
        rowComponent->preset = presets.getReference (row);

    // A reused row may have changed preset or selection, and these are plain fields, so it has to
    // be asked to redraw.
    rowComponent->selected = isRowSelected;
    rowComponent->repaint();
    return rowComponent;
}

void PresetWindow::PresetModel::setCategory (juce::Identifier newCategory)
{
    // Refills the rows but tells no list box; the selection code follows it with updateContent()
    // so that the list sees the new count.
    category = newCategory;
    presets = manager->getPresetsForCategory (category);
}

//==============================================================================
PresetWindow::CategoryModel::CategoryModel (juce::ListBox& list, PresetModel& model, PresetManager& m)
    : presetList (&list), presetModel (model), manager (&m)
{
    manager->addListener (this);
    categories = getCategories();
}

PresetWindow::CategoryModel::~CategoryModel()
{
    manager->removeListener (this);
}

int PresetWindow::CategoryModel::getNumRows()
{
    // Asked of the manager each time, unlike the stored texts, so the two counts can differ until
    // presetListChanged() reads the texts again.
    return manager->getNumCategories();
}

void PresetWindow::CategoryModel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool isRowSelected)
{
    // Rows the catalogue gained since the texts were last read draw empty.
    const auto colourId = isRowSelected ? categoryListSelectedTextColourId : categoryListTextColourId;
    drawRowText (g, categories[row], presetList->findColour (colourId, true), width, height);
}

void PresetWindow::CategoryModel::selectedRowsChanged (int lastRowSelected)
{
    // With no row selected the index is -1 and the text empty. That becomes a null Identifier, as
    // an Identifier must not be built from an empty string.
    const auto text = categories[lastRowSelected];
    const auto current = manager->getCurrentPreset();
    const auto category = text.isEmpty() ? juce::Identifier() : juce::Identifier (text);

    presetModel.setCategory (category);
    presetList->updateContent();

    // Looks for the current preset just when its own category or the all category is shown; for
    // another category no row stays marked. The case is ignored because indexOfCategory() may have
    // matched the row that way.
    if (category == presetIds::all || text.equalsIgnoreCase (current.category.toString()))
    {
        const auto row = indexOfFile (manager->getPresetsForCategory (category), current.file);

        if (row >= 0)
        {
            presetList->selectRow (row);
            return;
        }
    }

    presetList->deselectAllRows();
}

juce::MouseCursor PresetWindow::CategoryModel::getMouseCursorForRow (int)
{
    return juce::MouseCursor::PointingHandCursor;
}

void PresetWindow::CategoryModel::presetListChanged()
{
    categories = getCategories();
}

juce::StringArray PresetWindow::CategoryModel::getCategories() const
{
    return manager->getCategories();
}

//==============================================================================
PresetWindow::PresetWindow (PresetManager& m)
    : manager (&m),
      presetModel (m),
      presetList ("Preset Box", &presetModel),
      categoryModel (presetList, presetModel, m),
      categoryList ("Category Box", &categoryModel),
      follower (*this, m, [this] (const PresetManager::Preset& p) { showCurrentPreset (p); })
{
    manager->addListener (this);

    for (auto* list : { &categoryList, &presetList })
    {
        // The panel's own fill shows through.
        list->setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentWhite);
        addAndMakeVisible (*list);
    }

    for (auto* list : { &categoryList, &presetList })
    {
        list->updateContent();
        list->repaint();
    }

    showCurrentPreset (manager->getCurrentPreset());
}

PresetWindow::~PresetWindow()
{
    manager->removeListener (this);
}

void PresetWindow::resized()
{
    const auto w = getWidth(), h = getHeight();
    const auto categoryWidth = juce::jmin (w, static_cast<int> (static_cast<float> (w) * categoryWidthRatio));
    // A height of 212 leaves 200 for the lists. One of 5 gives 0, and the row heights below are
    // then held at 1, since a list box divides by its row height.
    const auto listHeight = juce::jmax (h - topBand, 0);

    categoryList.setBounds (0, topBand, categoryWidth, listHeight);
    categoryList.setRowHeight (juce::jmax (1, listHeight / categoryRowsPerPage));
    presetList.setBounds (categoryWidth, topBand, w - categoryWidth, listHeight);
    presetList.setRowHeight (juce::jmax (1, listHeight / presetRowsPerPage));
}

void PresetWindow::paint (juce::Graphics& g)
{
    paintPresetPanel (g, *this);

    // The lists' divider, in the outline's colour.
    const auto dividerX = static_cast<float> (categoryList.getRight());
    g.setColour (findColour (presetWindowOutlineColourId, true));
    g.drawLine (dividerX, 0.5f, dividerX, static_cast<float> (getHeight()) - 0.5f, 0.5f);

    // Set here so a scheme switch reaches the scroll bars with the next paint.
    const auto thumb = findColour (presetWindowScrollBarColourId, true);

    for (auto* list : { &categoryList, &presetList })
        list->getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, thumb);
}

void PresetWindow::currentPresetChanged (const PresetManager::Preset& preset)
{
    follower.follow (preset);
}

void PresetWindow::presetListChanged()
{
    for (auto* list : { &categoryList, &presetList })
    {
        list->updateContent();
        list->repaint();
    }
}

void PresetWindow::showCurrentPreset (const PresetManager::Preset& preset)
{
    // Keeps the all category if it is being browsed, otherwise moves to the preset's own. With all
    // at row 0, bass at 1 and lead at 2, a preset from bass leaves row 0 selected but moves the
    // selection from row 2 to row 1. With no row selected the index is -1 and the lookup gives an
    // empty text, which counts as not browsing all.
    const auto fresh = categoryModel.getCategories();
    auto list = manager->getPresetsForCategory (preset.category);
    auto chosen = fresh[0];

    // First, so a row the catalogue just gained can be selected.
    categoryList.updateContent();

    if (fresh[categoryList.getSelectedRow (0)] == presetIds::all.toString())
    {
        chosen = presetIds::all.toString();
        list = manager->getPresetsForCategory (presetIds::all);
    }
    else
    {
        const auto index = indexOfCategory (fresh, preset.category);

        // getNumRows() asks the manager again, so the count may have dropped since fresh was read;
        // a row no longer there falls back to row 0.
        if (index >= 0 && index < categoryModel.getNumRows())
        {
            categoryList.selectRow (index);
            chosen = fresh[index];
        }
        else if (index >= 0)
        {
            categoryList.selectRow (0);
        }
    }

    // Needed even after selectRow(): that call reaches selectedRowsChanged() only when the
    // selection changes, so a category already selected would keep its old presets.
    presetModel.setCategory (chosen.isEmpty() ? juce::Identifier() : juce::Identifier (chosen));
    presetList.updateContent();

    const auto row = indexOfFile (list, preset.file);

    if (row >= 0)
    {
        presetList.selectRow (row);
        return;
    }

    // The preset is not listed, so the browser falls back to the first category with nothing
    // marked. The deselect has to follow selectRow (0), which can run selectedRowsChanged() and
    // mark a row itself.
    categoryList.selectRow (0);
    presetList.deselectAllRows();
    categoryList.repaint();
}
} // namespace tarnoaudio
