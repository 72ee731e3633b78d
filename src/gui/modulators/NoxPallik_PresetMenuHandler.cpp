/*
 * Turns the step-LFO page into one preset tree and back, and plugs that into the menu, file and
 * clipboard steps of NoxMod_PresetFlow. Going out, buildPresetTree asks each row and the strip to
 * refresh its own tree, then gathers copies under one root. Coming in, pasted text and loaded
 * files both pass through applyPresetXml, which checks the whole shape before any row is touched.
 * The order of rowTypes is shared by the check, the loading and the attribute tables, so a change
 * to it must be made in all of them.
 */
#include "gui/modulators/NoxPallik_PresetMenuHandler.h"

#include "core/RegularFile.h"
#include "gui/modulators/NoxMod_PresetFileRules.h"

namespace Rules = NoxMod_PresetFileRules;

namespace
{
// The attributes a row tree carries; a legacy child must carry one of its row's.
bool carriesRowAttribute (const juce::XmlElement& child, int row)
{
    // Indexed by row in the order of rowTypes. Names are compared as prefixes, so "wf_step"
    // accepts "wf_step1" and "wf_step16" alike, and one matching attribute is enough.
    static const char* const firstNames[] = { "wf_step", "lock_step", "rate_mode1_step", "onoff_step", "spd" };
    static const char* const otherNames[] = { "wf_wave", "lock_step", "rate_mode2_step", "onoff_step", "swing" };
    for (int i = 0; i < child.getNumAttributes(); ++i)
    {
        const auto name = child.getAttributeName (i);
        if (name.startsWith (firstNames[row]) || name.startsWith (otherNames[row]))
            return true;
    }
    return false;
}
} // namespace

NoxPallik_PresetMenuHandler::NoxPallik_PresetMenuHandler()
    : NoxMod_PresetFlow ("/Library/Audio/Presets/Noxwerk/NOX-Pallik3", ".noxpallik3", SaveAsNaming::beforeWriting)
{
}

NoxPallik_PresetMenuHandler::~NoxPallik_PresetMenuHandler() = default;

const juce::StringArray& NoxPallik_PresetMenuHandler::rowTypes()
{
    static const juce::StringArray types { "stepwave", "steplock", "steprate", "steponoff", "numbsliders" };
    return types;
}

//==============================================================================
void NoxPallik_PresetMenuHandler::showPresetMenu()
{
    auto* page = pageComponent();
    if (page == nullptr)
        return;

    juce::PopupMenu menu;
    menu.setLookAndFeel (&menuLookHolder.get());
    buildPresetMenu (menu);
    const auto mouse = juce::Desktop::getMousePosition();
    // Sizes follow the page: one 1000 wide and 300 high gives a minimum width of 120 and items 27
    // high. The target area has no size, so the menu opens at the mouse point itself.
    auto options = juce::PopupMenu::Options()
                       .withMinimumWidth ((int) (0.12f * (float) page->getWidth()))
                       .withStandardItemHeight ((int) (0.09f * (float) page->getHeight()))
                       .withMaximumNumColumns (16)
                       .withTargetComponent (page)
                       .withTargetScreenArea ({ mouse.x, mouse.y, 0, 0 });

    // The menu answers later, when this handler may be gone; the weak reference then gives null.
    // An id of 0 means the menu was dismissed.
    juce::WeakReference<NoxMod_PresetFlow> self (this);
    menu.showMenuAsync (options, [self] (int id) {
        if (auto* h = static_cast<NoxPallik_PresetMenuHandler*> (self.get()); h != nullptr && id > 0)
            h->handleMenuResult (id);
    });
}

void NoxPallik_PresetMenuHandler::handleMenuResult (int id)
{
    // The one-argument version here hides the inherited name, so the base overload has to be
    // called by its full name.
    NoxMod_PresetFlow::handleMenuResult (id, pageComponent());
}

void NoxPallik_PresetMenuHandler::savePreset (int id)
{
    NoxMod_PresetFlow::savePreset (id, pageComponent());
}

std::unique_ptr<juce::XmlElement> NoxPallik_PresetMenuHandler::createClipboardXml()
{
    auto tree = buildPresetTree ("pallik");
    tree.setProperty ("presetname", presetName.getValue(), nullptr);
    return tree.createXml();
}

//==============================================================================
juce::ValueTree NoxPallik_PresetMenuHandler::buildPresetTree (const juce::String& type)
{
    // Each row's tree is refreshed and then copied, because a ValueTree can have only one parent
    // and the row goes on using its own.
    juce::ValueTree tree (type);
    stepRow.writeRowTree();
    tree.appendChild (stepRow.rowTree.createCopy(), nullptr);
    lockRow.writeRowTree();
    tree.appendChild (lockRow.rowTree.createCopy(), nullptr);
    rateRow.writeRowTree();
    tree.appendChild (rateRow.rowTree.createCopy(), nullptr);
    onOffRow.writeRowTree();
    tree.appendChild (onOffRow.rowTree.createCopy(), nullptr);
    controlStrip.writeSettingsTree();
    tree.appendChild (controlStrip.settingsTree.createCopy(), nullptr);
    return tree;
}

void NoxPallik_PresetMenuHandler::applyPresetTree (const juce::ValueTree& tree)
{
    // Children by type; a tree without any typed child is an older file whose
    // rows are known by position only.
    std::array<juce::ValueTree, 5> rows;
    // One typed child switches off the lookup by position. If only "steprate" is present, rows[2]
    // is loaded and the other rows keep their current state; getChild past the end likewise gives
    // an invalid tree that is skipped.
    bool anyTyped = false;
    for (int i = 0; i < 5; ++i)
    {
        rows[(size_t) i] = tree.getChildWithName (rowTypes()[i]);
        anyTyped = anyTyped || rows[(size_t) i].isValid();
    }
    if (! anyTyped)
        for (int i = 0; i < 5; ++i)
            rows[(size_t) i] = tree.getChild (i);

    if (rows[0].isValid())
        stepRow.loadRowTree (rows[0].createCopy());
    if (rows[1].isValid())
        lockRow.loadRowTree (rows[1].createCopy());
    if (rows[2].isValid())
        rateRow.loadRowTree (rows[2].createCopy());
    if (rows[3].isValid())
        onOffRow.loadRowTree (rows[3].createCopy());
    if (rows[4].isValid())
        controlStrip.readSettingsTree (rows[4].createCopy());
    presetName = tree.getProperty ("presetname", juce::String()).toString();
}

bool NoxPallik_PresetMenuHandler::isStepLfoXml (const juce::XmlElement& xml)
{
    if (! xml.hasTagName ("pallik3") && ! xml.hasTagName ("pallik"))
        return false;
    const auto n = xml.getNumChildElements();
    if (n == 0)
        return false;

    // A single known child type is enough to accept the tree; applyPresetTree looks up children by
    // name and ignores the rest.
    bool anyTyped = false;
    for (auto* child : xml.getChildIterator())
        anyTyped = anyTyped || rowTypes().contains (child->getTagName());
    if (anyTyped)
        return true;

    // An older file: at most five children, each carrying its row's attributes.
    if (n > 5)
        return false;
    // The limit of five above also keeps i inside the attribute tables.
    for (int i = 0; i < n; ++i)
        if (! carriesRowAttribute (*xml.getChildElement (i), i))
            return false;
    return true;
}

bool NoxPallik_PresetMenuHandler::applyPresetXml (const juce::XmlElement& xml)
{
    if (! isStepLfoXml (xml))
        return false;
    applyPresetTree (juce::ValueTree::fromXml (xml));
    return true;
}

bool NoxPallik_PresetMenuHandler::pasteFromText (const juce::String& text)
{
    // Text that gives no XML and XML of the wrong shape end in the same message. loadFileXml only
    // returns false and leaves the reaction to its caller.
    const auto xml = Rules::parseBounded (text);
    if (xml != nullptr && applyPresetXml (*xml))
        return true;
    showPresetRefused();
    return false;
}

bool NoxPallik_PresetMenuHandler::loadFileXml (const juce::XmlElement& xml)
{
    return applyPresetXml (xml);
}

//==============================================================================
std::unique_ptr<juce::XmlElement> NoxPallik_PresetMenuHandler::createFileXml (const juce::String& name)
{
    // Files use the root "pallik3" and the name passed in, while the clipboard uses "pallik" and
    // the current name; isStepLfoXml accepts both roots.
    auto tree = buildPresetTree ("pallik3");
    tree.setProperty ("presetname", name, nullptr);
    return tree.createXml();
}
