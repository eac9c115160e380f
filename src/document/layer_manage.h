#pragma once

#include "layer.h"

#include <QString>

#include <memory>
#include <vector>

class TImageInfo;
class TUser;

// The layout templates of Resources/layer_config.xml, read once at start. One object
// exists for the run (made and released by the start-up); it owns the templates.
class TLayerManage
{
public:
    static constexpr int kTemplateCount = 12; // the picker offers the first twelve

    explicit TLayerManage(const QString &layerConfigFile);

    // Reads the templates. A missing or broken file, an area without a valid kind code or
    // fewer than twelve templates gives false, a reason for the user and no templates.
    bool Load(QString *reason = nullptr);

    QString layerConfigFile() const { return FlayerConfigFile; }
    int layerCount() const { return int(Flayers.size()); }
    const TLayer *layer(int index) const;

    // Adds template k's items to the page, sized for the user's page size at this moment.
    // False (and nothing added) when there is no template k.
    bool fillPage(TImageInfo &page, int k, const TUser &user) const;
    // Replaces the page's layout with template k, keeping the content the user put on it.
    bool relayPage(TImageInfo &page, int k, const TUser &user) const;

private:
    QString FlayerConfigFile;
    std::vector<std::unique_ptr<TLayer>> Flayers;
};

// The one template manager of the run; null before start-up made it.
TLayerManage *currentLayerManage();
void setCurrentLayerManage(TLayerManage *layerManage);
