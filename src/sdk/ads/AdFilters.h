#pragma once
// Show filters of interstitials: a warm-up that refuses the first checks, a minimum time
// between shows, a minimum number of refused chances between shows, and a VIP block. The
// pacing filters keep their record in the preference store so pacing survives restarts, and
// refresh their threshold from the remote A/B content on every check.

#include <functional>
#include <string>

class AdPosition;

class IAdFilter {
public:
    virtual ~IAdFilter() = default;
    virtual bool Filter(AdPosition& ad) = 0;
    virtual void OnShow(AdPosition& ad) = 0;
    virtual std::string GetRecordKey() const = 0;
    virtual void Reset() = 0;
    virtual bool IsVip() const { return false; }
};

class AdFilterPacing : public IAdFilter {
public:
    std::string GetRecordKey() const override { return _key; }

protected:
    AdFilterPacing(std::string key, std::string serverIdName, std::string abKey, int defaultValue,
                   bool needResetEverDay)
        : _key(std::move(key)),
          _abName(std::move(serverIdName)),
          _abKey(std::move(abKey)),
          _needResetEverDay(needResetEverDay),
          _threshold(defaultValue) {}
    // The threshold after the A/B refresh (the current one when content or key is missing).
    int refreshThreshold();

    std::string _key;
    std::string _abName;
    std::string _abKey;
    bool _needResetEverDay;
    int _threshold;
};

class AdFilterFirstNoShow : public AdFilterPacing {
public:
    AdFilterFirstNoShow(const std::string& name, std::string serverIdName, std::string abKey,
                        int defaultValue, bool needResetEverDay)
        : AdFilterPacing("AdFilter_First__" + name, std::move(serverIdName), std::move(abKey), defaultValue,
                         needResetEverDay) {}
    bool Filter(AdPosition& ad) override;
    void OnShow(AdPosition&) override {}
    void Reset() override;
    int _firstNoShowTimes() const { return _threshold; }
};

class AdFilterTime : public AdFilterPacing {
public:
    AdFilterTime(const std::string& name, std::string serverIdName, std::string abKey, int defaultValue,
                 bool needResetEverDay)
        : AdFilterPacing("AdFilter_Time__" + name, std::move(serverIdName), std::move(abKey), defaultValue,
                         needResetEverDay) {}
    bool Filter(AdPosition& ad) override;
    void OnShow(AdPosition& ad) override;
    void Reset() override;
    int _intervalTime() const { return _threshold; }
};

class AdFilterCount : public AdFilterPacing {
public:
    AdFilterCount(const std::string& name, std::string serverIdName, std::string abKey, int defaultValue,
                  bool needResetEverDay)
        : AdFilterPacing("AdFilter_Count__" + name, std::move(serverIdName), std::move(abKey), defaultValue,
                         needResetEverDay) {}
    bool Filter(AdPosition& ad) override;
    void OnShow(AdPosition& ad) override;
    void Reset() override;
    int _intervalCount() const { return _threshold; }
};

class AdFilterVip : public IAdFilter {
public:
    using VipAction = std::function<bool()>;
    explicit AdFilterVip(VipAction isVip) : _isVip(std::move(isVip)) {}
    bool Filter(AdPosition& ad) override;
    void OnShow(AdPosition&) override {}
    std::string GetRecordKey() const override { return "vip"; }
    void Reset() override {}
    bool IsVip() const override { return true; }

private:
    VipAction _isVip;
};
