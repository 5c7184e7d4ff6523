#pragma once
// A control that shows the value of one automation parameter. The editor shell moves values
// between such a control and its parameter in both directions (ControlChanged, UpdateControl)
// through this interface alone, whatever kind of control it is.
//
// Thread rules: editor thread only.
namespace krelto {

class IQvlParameterControl {
 public:
  // The value the control shows, in the parameter's own units.
  virtual float ParameterValue() const = 0;
  // Shows a new value; the control reports it through its change event as it does any change.
  virtual void SetParameterValue(float value) = 0;

 protected:
  ~IQvlParameterControl() = default;
};

} // namespace krelto
