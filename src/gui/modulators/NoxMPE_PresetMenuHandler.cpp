/*
 * Connects the shared preset flow to an envelope's point field by turning the points into XML and
 * back. Files and pasted text both end in loadFromXml, which checks the whole tree before the
 * field is touched. Saving and copying both start from createPresetXml, and files also get the
 * loop speed settings. The preset name is one shared value that the field and the preset bar refer
 * to.
 */
#include "gui/modulators/NoxMPE_PresetMenuHandler.h"

#include "core/RegularFile.h"
#include "gui/modulators/NoxMPE_EnvPointsControlField.h"
#include "gui/modulators/NoxMod_PresetFileRules.h"
#include "gui/toolkit/NoxEditorAccess.h"
#include "gui/toolkit/NoxFolders.h"

namespace Rules = NoxMod_PresetFileRules;

NoxMPE_PresetMenuHandler::NoxMPE_PresetMenuHandler (NoxMPE_EnvPointsControlField& field)
    : NoxMod_PresetFlow ("/Library/Audio/Presets/Noxwerk/NOX-CORVEL2", ".noxmpe", SaveAsNaming::onceWritten),
      pointField (field)
{
    // After this the field and the handler share one value, so a name set on either side shows on
    // both.
    pointField.presetName.referTo (presetNameValue);
}

NoxMPE_PresetMenuHandler::~NoxMPE_PresetMenuHandler() = default;

//==============================================================================
void NoxMPE_PresetMenuHandler::showPresetMenu (juce::Component& bar)
{
    if (NoxEditorAccess::of (bar) == nullptr)
        return;

    auto* page = pageComponent();
    if (page == nullptr)
        page = bar.getParentComponent();
    const auto pageW = page != nullptr ? page->getWidth() : bar.getWidth();
    const auto pageH = page != nullptr ? page->getHeight() : bar.getHeight();

    juce::PopupMenu menu;
    buildPresetMenu (menu);
    const auto mouse = juce::Desktop::getMousePosition();
    // Sizes follow the page, so the menu scales with the editor. The empty area at the mouse is
    // set after the target component, whose own bounds would otherwise place the menu.
    auto options = juce::PopupMenu::Options()
                       .withMinimumWidth ((int) (0.075 * pageW))
                       .withStandardItemHeight ((int) (0.093 * pageH))
                       .withMaximumNumColumns (16)
                       .withTargetComponent (&bar)
                       .withTargetScreenArea ({ mouse.x, mouse.y, 0, 0 });

    // The page or this handler may be deleted while the menu is open, so the callback holds weak
    // pointers to both. Dismissing the menu gives id 0, which is ignored.
    juce::WeakReference<NoxMod_PresetFlow> self (this);
    juce::Component::SafePointer<juce::Component> target (page);
    menu.showMenuAsync (options, [self, target] (int id) {
        if (auto* h = self.get(); h != nullptr && id > 0)
            h->handleMenuResult (id, target.getComponent());
    });
}

bool NoxMPE_PresetMenuHandler::isEnvelopeXml (const juce::XmlElement& xml)
{
    const auto tag = xml.getTagName();
    if (tag.length() != 4 || ! tag.startsWith ("mpe") || ! juce::CharacterFunctions::isDigit (tag[3]))
        return false;
    for (auto* child : xml.getChildIterator())
    {
        // Accepts "poinst0" or "poinst12". The length test is needed because containsOnly is true
        // for the empty rest of a bare "poinst".
        const auto type = child->getTagName();
        if (! type.startsWith ("poinst") || ! type.substring (6).containsOnly ("0123456789") || type.length() == 6)
            return false;
    }
    return true;
}

bool NoxMPE_PresetMenuHandler::loadFromXml (const juce::XmlElement& xml)
{
    if (! isEnvelopeXml (xml))
        return false;
    // A root without children counts as loaded but leaves the current points as they are.
    if (xml.getNumChildElements() > 0)
        pointField.loadPointTree (juce::ValueTree::fromXml (xml));
    return true;
}

bool NoxMPE_PresetMenuHandler::loadFileXml (const juce::XmlElement& xml)
{
    if (! loadFromXml (xml))
        return false;
    presetNameValue = xml.getStringAttribute ("presetname");
    return true;
}

bool NoxMPE_PresetMenuHandler::pasteFromText (const juce::String& text)
{
    // A tree without points is refused here because loadFromXml would report success without
    // changing anything. From here on the edit is closed even when loading fails, which keeps
    // begin and end paired.
    const auto xml = Rules::parseBounded (text);
    if (xml == nullptr || xml->getNumChildElements() == 0)
        return false;
    beginDrawingEdit();
    const bool loaded = loadFromXml (*xml);
    endDrawingEdit();
    return loaded;
}

//==============================================================================
std::unique_ptr<juce::XmlElement> NoxMPE_PresetMenuHandler::createPresetXml (const juce::String& name)
{
    // Rebuilds the tree from the field first, so the XML carries the points as they are now.
    pointField.buildPointTree();
    auto xml = pointField.pointTree.createXml();
    if (xml != nullptr)
        xml->setAttribute ("presetname", name);
    return xml;
}

std::unique_ptr<juce::XmlElement> NoxMPE_PresetMenuHandler::createClipboardXml()
{
    return createPresetXml (presetNameValue.toString());
}

std::unique_ptr<juce::XmlElement> NoxMPE_PresetMenuHandler::createFileXml (const juce::String& name)
{
    auto xml = createPresetXml (name);
    if (xml != nullptr)
    {
        // A callback that is not set writes 0, so the attributes are present in each file.
        xml->setAttribute ("loopspd_free", getFreeRate != nullptr ? getFreeRate() : 0.0);
        xml->setAttribute ("loopspd_sync", getSyncRateId != nullptr ? getSyncRateId() : 0);
        xml->setAttribute ("syncstate", getSyncOn != nullptr && getSyncOn() ? "1" : "0");
    }
    return xml;
}
