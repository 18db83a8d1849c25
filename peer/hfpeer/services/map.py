"""The map provider's reverse lookup: GET "rgeoc/?&lnglat=<lon>,<lat>&reqsrc=wb".

Answers {"info": {"error": 0, "type": "rgeoc"}, "detail": {"poilist": [...], "results": [...]}}
with places around the nearest of a few known districts; a malformed or out-of-range position
gets {"info": {"error": 1, ...}} and no "detail". Unsigned, as the provider was.
"""

from ..core import Service, json_reply

# (longitude, latitude, city, district, places near it)
DISTRICTS = (
    (116.397, 39.909, "北京市", "东城区", ("天安门广场", "王府井大街", "故宫博物院", "东单公园", "北京饭店")),
    (116.326, 39.992, "北京市", "海淀区", ("中关村广场", "北京大学", "清华大学", "海淀公园", "五道口")),
    (121.473, 31.230, "上海市", "黄浦区", ("人民广场", "南京东路", "外滩", "豫园", "上海博物馆")),
    (121.505, 31.240, "上海市", "浦东新区", ("陆家嘴", "东方明珠", "世纪公园", "上海科技馆", "正大广场")),
    (113.264, 23.129, "广东省广州市", "越秀区", ("北京路步行街", "越秀公园", "中山纪念堂", "海珠广场", "广州塔")),
    (114.057, 22.543, "广东省深圳市", "福田区", ("市民中心", "莲花山公园", "华强北", "会展中心", "购物公园")),
    (117.215, 31.825, "安徽省合肥市", "蜀山区", ("天鹅湖", "安徽大剧院", "政务中心", "大蜀山", "合肥体育中心")),
    (120.155, 30.274, "浙江省杭州市", "西湖区", ("西湖", "断桥", "浙江大学", "西溪湿地", "雷峰塔")),
    (104.066, 30.657, "四川省成都市", "锦江区", ("春熙路", "天府广场", "太古里", "大慈寺", "合江亭")),
    (108.940, 34.341, "陕西省西安市", "碑林区", ("钟楼", "鼓楼", "大雁塔", "碑林博物馆", "回民街")),
)


def _position(text):
    try:
        lon_text, lat_text = (text or "").split(",")
        lon, lat = float(lon_text), float(lat_text)
    except ValueError:
        return None
    if not (-180.0 <= lon <= 180.0 and -90.0 <= lat <= 90.0):
        return None
    return lon, lat


def lookup(lon, lat):
    """The "detail" of a position: the nearest district's places, ordered by distance."""
    lon0, lat0, city, district, places = min(DISTRICTS, key=lambda d: (d[0] - lon) ** 2 + (d[1] - lat) ** 2)
    poilist = []
    for index, name in enumerate(places):
        x = round(lon0 + 0.002 * (index - 2), 6)
        y = round(lat0 + 0.0015 * ((index * 3) % 5 - 2), 6)
        metres = int((((x - lon) * 95000) ** 2 + ((y - lat) * 111000) ** 2) ** 0.5)
        poilist.append({"name": name, "pointx": "%f" % x, "pointy": "%f" % y, "address": city + district,
                        "dist": metres})
    poilist.sort(key=lambda poi: poi["dist"])
    return {"poilist": poilist,
            "results": [{"name": city + district + poilist[0]["name"] + "附近", "city": city,
                         "district": district, "pointx": "%f" % lon, "pointy": "%f" % lat}]}


class MapService(Service):
    name = "map"

    def handle(self, req, world):
        if req.path.rstrip("/").rsplit("/", 1)[-1] != "rgeoc":
            return None
        position = _position(req.arg("lnglat"))
        if position is None:
            return json_reply({"info": {"error": 1, "type": "rgeoc", "msg": "invalid lnglat"}})
        return json_reply({"info": {"error": 0, "type": "rgeoc"}, "detail": lookup(*position)})
