#pragma once
// Posts one visit's answers to the online form as a single form response, and logs the outcome.
// Fire-and-forget: SendFormData returns at once; the post runs as a timed sequence of this
// component. If the scene goes before the answer arrives, the sequence goes with it: the request
// still completes (the HTTP client holds it), unobserved and unlogged.
//
// With an outbox installed the body goes through it: kept until a success answer, retried, and
// marked with the visit id; the sequence then logs the first outcome. Without one it is posted
// once.
//
// The endpoint is the "form-url" setting, read when the component is created. The eighteen field
// keys belong to the form itself and are fixed here; their order is the order of the arguments.
// A field with no value is sent as the empty text (the form needs a text for every field).

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "Scripts/ParticipantRecord.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace evacvr {

class GoogleFormSender : public engine::Component {
 public:
  static constexpr std::string_view kEndpointSetting = "form-url";

  struct FormField {
    std::string_view key;    // "entry.N" of the form
    std::string_view label;  // log label, value follows
  };
  static constexpr std::size_t kFieldCount = 18;
  static constexpr std::array<FormField, kFieldCount> kFields{{
      {"entry.598977343", "ID: "},
      {"entry.2008028507", "Country: "},
      {"entry.1998724549", "Language: "},
      {"entry.1356317921", "Vision Disorder: "},
      {"entry.1173285622", "Scenario Selected: "},
      {"entry.1860170674", "Total Time: "},
      {"entry.865910385", "Time Evac Plan Opened: "},
      {"entry.685945055", "Completed Exit: "},
      {"entry.1518484810", "Path: "},
      {"entry.1874571162", "Question 1: "},
      {"entry.1190141348", "Question 1: "},
      {"entry.2062686786", "Question 1: "},
      {"entry.421117457", "Question 1: "},
      {"entry.731860767", "Question 1: "},
      {"entry.1788638856", "Question 1: "},
      {"entry.416205854", "Question 2: "},
      {"entry.436765176", "Question 3: "},
      {"entry.1420119669", "Question 4: "},
  }};
  // The same values in the order of kFields.
  using FormValues = std::array<std::string, kFieldCount>;

  std::string BASE_URL;

  void onCreate() override;

  // Arguments in the order of kFields (the record's ID .. Question4, with pathString ninth).
  // Copies the texts now: later changes to the record do not reach a post under way.
  void SendFormData(Text id, Text country, Text language, Text visiondisorder,
                    Text scenarioselected, Text totaltime, Text timeevac, Text completedexit,
                    Text path, Text q1_1, Text q1_2, Text q1_3, Text q1_4, Text q1_5, Text q1_6,
                    Text q2, Text q3, Text q4);

  // Logs the block of what is sent, posts, waits for the answer and logs the outcome.
  engine::TimedSequence Post(FormValues values);
  // The same body handed to the outbox under `visit`.
  engine::TimedSequence PostKept(FormValues values, std::string visit);

  static void describe(engine::TypeBuilder<GoogleFormSender>& b);

 private:
  void readEndpoint();
};

}  // namespace evacvr
