"""The shared part of the demo world: microblog accounts, their posts (with pictures, reposts and mentions).

The services seed what only they keep (comments, letters, friendships, ...) in their own seed_demo,
and the product server seeds its users and their bindings to the accounts below.
"""

import random

from . import images

SERVICES = ("sina", "tencent", "netease", "sohu")

# The accounts that belong to the two product users (see peer/README.md for the logins).
# Each: service -> (uid, login, password, screen name, nickname, location, gender)
OWNED_ACCOUNTS = {
    "demo": {
        "sina": ("1850000001", "xiaoyu@demo.test", "sina123", "林小雨", "林小雨", "北京 海淀区", "f"),
        "tencent": ("linxiaoyu", "linxiaoyu", "qq123", "linxiaoyu", "林小雨", "北京", "f"),
        "netease": ("6500000000000000001", "xiaoyu@163.test", "wy123", "小雨看世界", "林小雨", "北京", "f"),
        "sohu": ("300000001", "xiaoyu@sohu.test", "sh123", "小雨", "林小雨", "北京", "f"),
    },
    "zhangwei": {
        "sina": ("1850000002", "zhangwei@demo.test", "sina456", "张伟的日常", "张伟", "上海 浦东新区", "m"),
        "tencent": ("zhangwei88", "zhangwei88", "qq456", "zhangwei88", "张伟", "上海", "m"),
        "netease": ("6500000000000000002", "zhangwei@163.test", "wy456", "张伟说", "张伟", "上海", "m"),
        "sohu": ("300000002", "zhangwei@sohu.test", "sh456", "伟哥张", "张伟", "上海", "m"),
    },
}

# Other accounts on every service whose posts fill the timelines: (uid suffix, name, location, gender).
PUBLIC_ACCOUNTS = [
    ("11", "鹤帆助手", "广东 广州", "n"),
    ("12", "城市旅行家", "四川 成都", "f"),
    ("13", "美食小当家", "广东 深圳", "m"),
    ("14", "科技早报", "北京 朝阳区", "n"),
    ("15", "摄影爱好者老陈", "浙江 杭州", "m"),
    ("16", "读书会", "江苏 南京", "f"),
]

# The official accounts the application follows after a login.
OFFICIAL_SINA_UID = "5000000001"
OFFICIAL_TENCENT_NAME = "hefan-app"

TEXTS = [
    "今天天气真好，出门走走，心情也跟着晴朗起来。",
    "周末去了趟西湖，人山人海，不过断桥的风景依旧很美。",
    "刚读完一本好书，推荐给大家：《平凡的世界》。",
    "新开的那家川菜馆味道不错，水煮鱼特别地道！",
    "加班到深夜，办公室只剩我一个人了，加油！",
    "早起跑步五公里，坚持第三十天打卡。",
    "下雨天最适合窝在家里听歌喝茶。",
    "分享一张随手拍的照片，晚霞太美了。",
    "有人一起去看周末的电影吗？",
    "手机新系统更新了，大家觉得好用吗？",
    "春天来了，公园里的樱花开得正盛。",
    "今天学会了做红烧肉，第一次就成功了！",
    "地铁上看到一位小朋友给老人让座，很暖心。",
    "明天出差去成都，有什么好吃的推荐吗？",
    "一杯咖啡，一本书，一个安静的下午。",
    "终于把拖了很久的工作做完了，轻松！",
    "记录生活的点滴，感谢每一个平凡的日子。",
    "科技改变生活，移动互联网的时代已经到来。",
    "老家的桂花开了，满院子都是香味。",
    "学习摄影的第一个月，构图真的很重要。",
]
TOPICS = ["#周末去哪儿#", "#美食分享#", "#随手拍#", "#读书笔记#", "#每日一练#"]
SOURCES = {"sina": "新浪微博", "tencent": "腾讯微博", "netease": "网易微博", "sohu": "搜狐微博"}
HFPILOT_SOURCE = "鹤帆微博助手"

PHOTO_COUNT = 12
POSTS_PER_ACCOUNT = 40
MENTIONS_PER_ACCOUNT = 30
# Posts by public accounts that name a product user's account.
MENTIONS = [
    "{at} 周末有空一起去爬山吗？",
    "推荐 {at} 去看看这本书，你一定喜欢。",
    "{at} 上次说的那家餐厅在哪里呀？",
    "和 {at} 一起喝咖啡聊天，很开心的下午。",
    "{at} 照片拍得太好看了，求教程！",
    "今天路过你说的那家店了 {at}",
]
DAY = 24 * 3600


def public_uid(service, suffix):
    """The uid of a public account on a service, in that service's usual id style."""
    return {
        "sina": "18500000" + suffix,
        "tencent": "public_" + suffix,
        "netease": "65000000000000000" + suffix,
        "sohu": "3000000" + suffix,
    }[service]


def demo_token(service, uid, kind):
    """Fixed demo credentials, so a test can sign requests for a seeded account."""
    return "%s-%s-%s" % (service, kind, uid)


def _add_account(world, service, uid, login, password, screen_name, nickname, location, gender, avatar, now):
    world.execute(
        "INSERT INTO mb_accounts (service, uid, login, password, screen_name, nickname, avatar, token, "
        "token_secret, access_token, expires_at, followers_count, friends_count, location, description, "
        "gender, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        (service, uid, login, password, screen_name, nickname, avatar,
         demo_token(service, uid, "token"), demo_token(service, uid, "secret"),
         demo_token(service, uid, "access") if service == "sina" else "",
         now + 30 * DAY if service == "sina" else 0,
         50 + len(uid) * 37 % 900, 20 + len(screen_name) * 13 % 300,
         location, "爱生活，爱分享。", gender, now - 400 * DAY))


def seed_demo(world):
    rng = random.Random(20130501)
    now = world.now()
    photos = [world.store_upload(images.demo_photo(i), "image/jpeg", "photo%d.jpg" % i) for i in range(PHOTO_COUNT)]
    avatar_index = 0

    def next_avatar():
        nonlocal avatar_index
        avatar_index += 1
        return world.store_upload(images.demo_avatar(avatar_index), "image/png", "avatar.png")

    authors = {service: [] for service in SERVICES}
    for accounts in OWNED_ACCOUNTS.values():
        for service, (uid, login, password, screen, nick, location, gender) in accounts.items():
            _add_account(world, service, uid, login, password, screen, nick, location, gender, next_avatar(), now)
            authors[service].append(uid)
    for service in SERVICES:
        for suffix, name, location, gender in PUBLIC_ACCOUNTS:
            uid = public_uid(service, suffix)
            login = uid if service == "tencent" else "%s@%s.test" % (uid, service)
            nick = name
            screen = uid if service == "tencent" else name
            _add_account(world, service, uid, login, "public123", screen, nick, location, gender, next_avatar(), now)
            authors[service].append(uid)
        official = OFFICIAL_SINA_UID if service == "sina" else OFFICIAL_TENCENT_NAME if service == "tencent" else None
        if official:
            _add_account(world, service, official, official, "official123", official if service == "tencent"
                         else "鹤帆微博助手", "鹤帆微博助手", "广东 广州", "n", next_avatar(), now)

    # Post ids grow with time, as the services' did, so paging by id and by time agree.
    planned = []
    for service in SERVICES:
        written = []
        for uid in authors[service]:
            for _ in range(POSTS_PER_ACCOUNT):
                created = now - rng.randint(600, 12 * DAY)
                text = rng.choice(TEXTS)
                if rng.random() < 0.3:
                    text = rng.choice(TOPICS) + text
                picture = rng.choice(photos) if rng.random() < 0.4 else None
                repost_of = None
                if written and rng.random() < 0.2:
                    repost_of = rng.choice(written)
                    created = min(max(created, repost_of["created"] + rng.randint(60, 7200)), now - 60)
                    text = rng.choice(["转发微博", "说得太好了！", "赞同。", "mark一下"])
                    picture = None
                source = HFPILOT_SOURCE if rng.random() < 0.2 else SOURCES[service]
                post = {"service": service, "author": uid, "text": text, "picture": picture, "created": created,
                        "repost_of": repost_of, "source": source}
                planned.append(post)
                written.append(post)
        publics = [public_uid(service, suffix) for suffix, _, _, _ in PUBLIC_ACCOUNTS]
        for accounts in OWNED_ACCOUNTS.values():
            screen_name = accounts[service][3]
            for _ in range(MENTIONS_PER_ACCOUNT):
                text = rng.choice(MENTIONS).format(at="@" + screen_name)
                planned.append({"service": service, "author": rng.choice(publics), "text": text, "picture": None,
                                "created": now - rng.randint(300, 4 * DAY), "repost_of": None,
                                "source": SOURCES[service]})
    post_id = world.next_post_id()
    for post in sorted(planned, key=lambda p: p["created"]):
        post["id"] = post_id
        original = post["repost_of"]
        world.execute(
            "INSERT INTO posts (id, service, author_uid, text, picture, created_at, repost_of, source, "
            "reposts_count, comments_count) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, 0)",
            (post_id, post["service"], post["author"], post["text"], post["picture"], post["created"],
             original["id"] if original else None, post["source"]))
        if original:
            world.execute("UPDATE posts SET reposts_count = reposts_count + 1 WHERE id = ?", (original["id"],))
        post_id += 1
    world.execute("UPDATE mb_accounts SET statuses_count = "
                  "(SELECT COUNT(*) FROM posts WHERE posts.service = mb_accounts.service "
                  "AND posts.author_uid = mb_accounts.uid)")
