#pragma once
// The event analytics service as the game sees it: started once with its configuration, then
// told events by name, with or without a JSON text of parameters. Every event the program
// reports is also recorded in order for the dump.
#include <string>
#include <vector>

namespace engine {

struct AnalyticsConfig {
    std::string apiKey;  // a UUID in its 36-character text form
    bool crashReporting = true;
    int sessionTimeoutSeconds = 10;
    bool locationTracking = false;
    bool logs = false;  // the service's own logging
    bool firstActivationAsUpdate = false;
    bool dataSending = true;
};

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;
    // A repeated start is ignored.
    virtual void activate(const AnalyticsConfig& config) = 0;
    virtual void reportEvent(const std::string& name, const std::string& parameters) = 0;
};

class Analytics {
public:
    struct Event {
        std::string name;
        std::string parameters;  // empty for an event without any
    };
    static void setService(AnalyticsService* s);
    static AnalyticsService* service();
    static void activate(const AnalyticsConfig& config);
    static void reportEvent(const std::string& name);
    static void reportEvent(const std::string& name, const std::string& parameters);
    // The events of this run, in order.
    static const std::vector<Event>& recorded();
    static void clearRecord();
    // lowercase hexadecimal digits in groups of 8, 4, 4, 4 and 12, joined by hyphens
    static bool validApiKey(const std::string& key);
};

// The progression analytics service: initialised at launch; the game sends it nothing.
class ProgressionAnalytics {
public:
    static void initialize();
    static bool initialized();
    static void reset();
};

}  // namespace engine
