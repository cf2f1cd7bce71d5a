/*
 * Supplies the layouts as text, so a card's fields are data handed to a record type and not code.
 * FilingModule::setUpComponents passes each text to setFieldDefineText and then calls loaded().
 * Each text is a bracketed section name followed by lines of field name, type, width and label,
 * each ended with a line feed. The functions share no state and can be called in any order.
 */
#include "verify/FilingLayouts.h"

namespace quillon {

QString pageAQ0DefinitionText()
{
    // R_01 and R_02 must keep their names, because setUpComponents names them as the unique key of
    // all three cards. The width of 7 for R_02 just fits the routing value "A000000".
    return QStringLiteral("[PORV_P130_C1_94_FOR_K01]\n"
                          "R_01,STRING,8,資料共通性區域 BAN\n"
                          "R_02,STRING,7,流水號\n"
                          "A_01,STRING,30,營利事業名稱\n"
                          "A_02,STRING,1,縣市代號\n"
                          "A_03,STRING,2,機關代號\n"
                          "A_04,NUMBER,1,資料區分\n"
                          "A_05,NUMBER,1,媒體外標籤\n"
                          "A_06,STRING,30,組室\n"
                          "A_07,STRING,30,姓名\n"
                          "A_08,STRING,30,資訊室操作人\n"
                          "A_09,STRING,20,電話\n"
                          "A_10,STRING,50,地址\n"
                          "A_11,STRING,20,傳真電話\n");
}

QString pageAQ1DefinitionText()
{
    // FilingModule::loadVerdict looks up R_10 by name and compares its text with the filing year,
    // so renaming it breaks that check. With R_08 absent, nine fields are defined.
    return QStringLiteral("[TORV_PAGE_AQ1]\n"
                          "R_01,STRING,8,資料共通性區域 BAN\n"
                          "R_02,STRING,7,資料共通性區域 流水號\n"
                          "R_03,STRING,1,資料別\n"
                          "R_04,NUMBER,2,技術或智慧財產權入股之專利權或專門技術項號\n"
                          "R_05,STRING,50,技術或智慧財產權入股之專利權或專門技術名稱\n"
                          "R_06,STRING,32,中央目的事業主管機關、公司所在地國稅局或主管機關核發認定證明文號\n"
                          "R_07,NUMBER,3,認股年度(A)\n"
                          "#R_08,NUMBER,3,認股年度次年起之第5年度(B)\n"
                          "R_09,STRING,1,符合條例註記\n"
                          "R_10,NUMBER,3,以技術或享有所有權之智慧財產權作價入股選擇延緩繳稅或緩課申報明細表年度\n");
}

QString pageAQ2DefinitionText()
{
    // The label of R_13 uses full-width commas, so every line keeps exactly three ASCII commas as
    // separators. R_12, R_15 and R_16 are absent, which leaves 18 of the 21 fields.
    return QStringLiteral("[TORV_PAGE_AQ2]\n"
                          "R_01,STRING,8,資料共通性區域 BAN\n"
                          "R_02,STRING,7,資料共通性區域 流水號\n"
                          "R_03,STRING,1,資料別\n"
                          "R_04,NUMBER,2,技術或智慧財產權入股之專利權或專門技術項號\n"
                          "R_05,STRING,30,股東(納稅代理人)姓名(C)\n"
                          "R_06,STRING,10,統一編號或身分證字號(D)\n"
                          "R_07,STRING,1,證號註記\n"
                          "R_08,NUMBER,15,每股發行價格(E)\n"
                          "R_09,NUMBER,10,作價認股之股數(F)\n"
                          "R_10,NUMBER,14,認股金額(G)\n"
                          "R_11,STRING,1,技術或智慧財產權作價方式 (H)\n"
                          "#R_12,STRING,1,個別股東是否選擇延緩課稅(I)\n"
                          "R_13,NUMBER,10,截至上年度止尚未轉讓之延緩繳稅或緩課股數 (K，本年度認股者，K=F)\n"
                          "R_14,NUMBER,10,轉讓或撥轉至往來證券商保管劃撥帳戶股數 (L)\n"
                          "#R_15,STRING,40,轉讓原因\n"
                          "#R_16,NUMBER,10,截至本年度止尚未轉讓之緩課股數(N)\n"
                          "R_17,STRING,1,符合條例註記\n"
                          "R_18,STRING,8,股東(員工)戶號(B1)\n"
                          "R_19,STRING,8,原股東(員工)戶號(O1)\n"
                          "R_20,STRING,8,原公司統一編號(O2)\n"
                          "R_21,STRING,8,我國學術或研究機構統一編號(O3)\n");
}

QString collectorDefinitionText(const QString& recordName)
{
    // Only the section line takes the name: "GARBAGE" gives "[GARBAGE]". The field lines are
    // appended after the substitution, so arg() never scans them.
    return QStringLiteral("[%1]\n").arg(recordName)
           + QStringLiteral("BAN,STRING,8,公司統一編號\n"
                            "REC_TYPE,STRING,3,資料型態\n"
                            "REC_SEQ,STRING,4,資料序號\n"
                            "GARBAGE,STRING,250,無資料接收記錄\n");
}

} // namespace quillon
