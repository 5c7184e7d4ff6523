#pragma once
// The maker's reusable base module over the VST 2.x framework: what the maker's plugins declare
// to a host (flags, category, can-dos, vendor, version, one program) and how the host's calls
// reach the product's core (KreltoCore.h): chunks, the editor window's life and idle, the
// vendor-specific wheel notice and chord export, and the core's notices back to the host as
// automation.
//
// Thread rules: those of the framework (VSTModule.h) and of the core. The core is made once by
// Create and lives as long as the module; its control and audio sides are reached from the
// host's threads as the core's header allows.
#include "core/InProcessEditorLink.h"
#include "core/KreltoCore.h"
#include "link/EditorFormClass.h"
#include "vst/VSTModule.h"

#include <functional>
#include <memory>
#include <vector>

namespace krelto {

class TVSTPluginBase : public TVSTModule {
 public:
  TVSTPluginBase();
  ~TVSTPluginBase() override;

  // Runs the creation steps (product first, then base). Called once by the entry point.
  void Create() { VSTModuleCreate(); }

  TKreltoCore& Core() noexcept { return *FCore; }
  const TKreltoCore& Core() const noexcept { return *FCore; }
  TEditorFormClass EditorFormClass;

 protected:
  // Creation steps of the base: the core, then the declarations that depend on it. Products
  // override, run their own steps, then call this.
  virtual void VSTModuleCreate();
  void OnEditIdle() override;
  vst::VstIntPtr OnVendorSpecific(int32_t index, vst::VstIntPtr value, void* ptr,
                                  float opt) override;
  std::unique_ptr<IEditorWindow> CreateEditorWindow(void* parentWindow) override;
  bool HasEditor() const override { return static_cast<bool>(EditorFormClass); }
  void OnEditorClosed() override;
  float OnGetChunkParameter(int32_t index) override;
  void OnStoreChunk(int32_t programIndex, std::vector<uint8_t>& data) override;
  bool OnLoadChunk(int32_t programIndex, std::span<const uint8_t> data) override;

 private:
  // The core's notices, as the host hears them: automation in 0..1, edit gestures and idle
  // requests.
  class THostLink : public ICoreHost {
   public:
    explicit THostLink(TVSTPluginBase& module) : FModule(module) {}
    void ParameterChanged(int32_t index, float plainValue) noexcept override;
    void BeginEdit(int32_t index) noexcept override { FModule.TVSTModule::BeginEdit(index); }
    void EndEdit(int32_t index) noexcept override { FModule.TVSTModule::EndEdit(index); }
    void RequestEditorUpdate() noexcept override { FModule.RequestEditorUpdate(); }

   private:
    TVSTPluginBase& FModule;
  };

  // The vendor-specific chord export (vst/VSTVendorCalls.h): the bytes stay here for the caller.
  vst::VstIntPtr ExportChordsForTool(void*& data);

  THostLink FHostLink{*this};
  std::unique_ptr<TKreltoCore> FCore;
  // The open editor's link to the core; made before its window and gone after it.
  std::unique_ptr<TInProcessEditorLink> FEditorLink;
  std::vector<uint8_t> FExportedChords; // valid until the next export
};

} // namespace krelto
